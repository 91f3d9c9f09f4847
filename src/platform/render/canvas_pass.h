#pragma once
// Passes that draw over the world with the same rasterizer: the UI canvas, debug overlays. The world
// render calls every registered pass once per drawn frame, after all world renderers, in ascending
// order (ties in registration order). Frames the null backend skips call no pass.
//
// A pass draws in framebuffer pixels (0,0 top-left, y down); painter.width()/height() give the frame
// size, which follows the window. Labels arrive as Gfx::Image (premultiplied RGBA) and are drawn with
// Painter::DrawImage; shapes and rounded panels with FillShape/StrokeShape; clipping with SetClip.

#include <functional>

namespace Engine {
namespace Gfx {
class Painter;
}

using CanvasDrawFn = std::function<void(Gfx::Painter& painter)>;

namespace CanvasPasses {

// Common orders: the UI canvas draws at UI, debug overlays above it.
inline constexpr int UI = 100;
inline constexpr int DEBUG_OVERLAY = 1000;

// Registers a pass; returns a handle for Remove (never 0).
int Add(int order, CanvasDrawFn draw);
void Remove(int handle);
// Runs every pass in order. A pass may add or remove passes while running: added ones start next
// frame, removed ones are skipped at once.
void RunAll(Gfx::Painter& painter);
// Number of passes registered (for diagnostics).
int Count();

}  // namespace CanvasPasses

// Registers a pass for the lifetime of this object (handy as a member of a UI component).
class ScopedCanvasPass {
public:
    ScopedCanvasPass() = default;
    ScopedCanvasPass(int order, CanvasDrawFn draw) : handle_(CanvasPasses::Add(order, std::move(draw))) {}
    ~ScopedCanvasPass() { Reset(); }
    ScopedCanvasPass(const ScopedCanvasPass&) = delete;
    ScopedCanvasPass& operator=(const ScopedCanvasPass&) = delete;
    ScopedCanvasPass(ScopedCanvasPass&& o) noexcept : handle_(o.handle_) { o.handle_ = 0; }
    ScopedCanvasPass& operator=(ScopedCanvasPass&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = o.handle_;
            o.handle_ = 0;
        }
        return *this;
    }
    void Reset() {
        if (handle_) CanvasPasses::Remove(handle_);
        handle_ = 0;
    }

private:
    int handle_ = 0;
};

}  // namespace Engine
