#pragma once
// The world render. Registered as the runtime's RENDER hook: each frame it asks the backend for a
// framebuffer (none from the null backend: nothing is drawn), then for every enabled camera in depth
// order clears to its background and draws the renderers it sees (by layer mask) in sorting order, the
// liquids as metaballs among them, then runs the canvas passes (the UI) and presents the frame.

#include <memory>
#include <string>

#include "platform/render/backend.h"

namespace Engine {

namespace Gfx {
class Image;
}

struct RenderStats {
    int cameras = 0;
    int renderers = 0;
    int liquids = 0;
    int drops = 0;
};

class RenderSystem {
public:
    // Registers the RENDER hook with the current Runtime (which must exist and outlive this object).
    explicit RenderSystem(std::unique_ptr<Gfx::RenderBackend> backend);
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // The one render system of the running game, or null.
    static RenderSystem* Current();

    Gfx::RenderBackend& backend() { return *backend_; }
    // The screen's resolution through the backend (see RenderBackend::SetResolution).
    void SetResolution(int width, int height, bool fullscreen) {
        backend_->SetResolution(width, height, fullscreen);
    }
    // Draws the loaded scenes into `target` as one frame (the hook does this into the backend's frame).
    void DrawFrame(Gfx::Image& target);
    // Writes the last presented frame. With the null backend there is none: false with a reason.
    bool SaveScreenshot(const std::string& path, std::string* error = nullptr) const;
    const RenderStats& lastStats() const { return stats_; }
    // How much darker than the background the window's borders around the picture are drawn (0: not at
    // all, 1: black), so that a dimmed or full-screen overlay reaches the whole window.
    void SetLetterboxShade(float shade) { letterboxShade_ = shade < 0 ? 0 : (shade > 1 ? 1 : shade); }
    float letterboxShade() const { return letterboxShade_; }

private:
    void OnRender();
    void Collect();
    struct State;
    std::unique_ptr<Gfx::RenderBackend> backend_;
    std::unique_ptr<State> state_;
    RenderStats stats_;
    int hook_ = 0;
    float letterboxShade_ = 0;
};

}  // namespace Engine
