// The page's picture: the software framebuffer is put on the page's canvas once per animation frame,
// letterboxed like the desktop window (aspect kept, borders filled with the scene's background colour).
// The canvas's backing store follows its size on the page in device pixels, so the picture stays crisp on
// high-density screens: the framebuffer is drawn one to one whenever it is not capped by maxFrameHeight.

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/render/backend.h"
#include "platform/render/screen.h"

namespace Engine::Gfx {

namespace {

// Sizes the canvas's backing store to its box on the page times the device pixel ratio; writes that size.
// clang-format off
EM_JS(void, quartet_canvas_fit, (int* size), {
    const c = Module['canvas'];
    const r = c.getBoundingClientRect();
    const dpr = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(r.width * dpr)), h = Math.max(1, Math.round(r.height * dpr));
    if (c.width !== w) c.width = w;
    if (c.height !== h) c.height = h;
    HEAP32[size >> 2] = w;
    HEAP32[(size >> 2) + 1] = h;
});

// Fills the canvas with the border colour and puts the frame (RGBA bytes, opaque) into the rectangle.
EM_JS(void, quartet_canvas_present,
      (const void* pixels, int fw, int fh, int x, int y, int w, int h, int r, int g, int b), {
    const c = Module['canvas'];
    let ctx = Module['quartetCtx'];
    if (!ctx) ctx = Module['quartetCtx'] = c.getContext('2d', {alpha : false});
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, fw * fh * 4);
    const image = new ImageData(bytes, fw, fh);
    ctx.fillStyle = 'rgb(' + r + ',' + g + ',' + b + ')';
    if (fw === w && fh === h) {
        // Only the borders need the colour; the picture covers the rest.
        if (x > 0) ctx.fillRect(0, 0, x, c.height), ctx.fillRect(x + w, 0, c.width - x - w, c.height);
        if (y > 0) ctx.fillRect(0, 0, c.width, y), ctx.fillRect(0, y + h, c.width, c.height - y - h);
        ctx.putImageData(image, x, y);
        return;
    }
    // A capped framebuffer is scaled up smoothly, as the desktop's renderer does.
    let off = Module['quartetOffscreen'];
    if (!off || off.width !== fw || off.height !== fh) {
        off = Module['quartetOffscreen'] = document.createElement('canvas');
        off.width = fw, off.height = fh;
    }
    off.getContext('2d').putImageData(image, 0, 0);
    ctx.fillRect(0, 0, c.width, c.height);
    ctx.imageSmoothingEnabled = true;
    ctx.drawImage(off, x, y, w, h);
});

EM_JS(void, quartet_canvas_toggle_fullscreen, (), {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (document.documentElement.requestFullscreen) document.documentElement.requestFullscreen();
});
// clang-format on

struct Rect {
    int x = 0, y = 0, w = 1, h = 1;
};

class WebCanvasBackend final : public WindowBackend {
public:
    explicit WebCanvasBackend(const WindowOptions& o) : options_(o) {}

    BackendKind kind() const override { return BackendKind::WINDOW; }

    Image* BeginFrame() override {
        int size[2] = {1, 1};
        quartet_canvas_fit(size);
        out_ = {0, 0, size[0], size[1]};
        Fit(size[0], size[1]);
        int fh = std::min(dst_.h, std::max(16, options_.maxFrameHeight));
        int fw = std::max(1, static_cast<int>(std::lround(static_cast<double>(fh) * options_.aspectWidth /
                                                          std::max(1, options_.aspectHeight))));
        fh = std::max(1, fh);
        if (frame_.width() != fw || frame_.height() != fh) frame_.Resize(fw, fh);
        return &frame_;
    }

    void Present(ColorF background) override {
        if (frame_.empty()) return;
        quartet_canvas_present(frame_.data(), frame_.width(), frame_.height(), dst_.x, dst_.y, dst_.w, dst_.h,
                               static_cast<int>(ToByte(background.r)), static_cast<int>(ToByte(background.g)),
                               static_cast<int>(ToByte(background.b)));
        presented_ = true;
    }

    const Image& lastFrame() const override { return presented_ ? frame_ : none_; }

    // Page events arrive in canvas backing-store pixels (see web_page_input.cpp).
    bool WindowToFrame(float px, float py, float& fx, float& fy) const override {
        float u = (px - static_cast<float>(dst_.x)) / static_cast<float>(std::max(1, dst_.w));
        float v = (py - static_cast<float>(dst_.y)) / static_cast<float>(std::max(1, dst_.h));
        bool inside = u >= 0 && v >= 0 && u < 1 && v < 1;
        fx = std::clamp(u, 0.0f, 1.0f) * static_cast<float>(frame_.width());
        fy = std::clamp(v, 0.0f, 1.0f) * static_cast<float>(frame_.height());
        return inside;
    }

    void ToggleFullscreen() override { quartet_canvas_toggle_fullscreen(); }
    void GetWindowSize(int& w, int& h) const override { w = out_.w, h = out_.h; }
    unsigned windowId() const override { return 1; }

    // A page cannot take a size of its own: the picture takes the new shape inside the canvas.
    void SetResolution(int width, int height, bool) override {
        if (width <= 0 || height <= 0) return;
        const int g = std::gcd(width, height);
        options_.aspectWidth = width / g;
        options_.aspectHeight = height / g;
        options_.maxFrameHeight = std::max(options_.maxFrameHeight, height);
        BeginFrame();
        Screen::SetSize(frame_.width(), frame_.height());
    }

private:
    void Fit(int ow, int oh) {
        const Letterbox box = FitLetterbox(ow, oh, options_.aspectWidth, options_.aspectHeight);
        dst_ = {box.x, box.y, box.w, box.h};
    }

    WindowOptions options_;
    Rect out_, dst_;
    Image frame_;
    Image none_;
    bool presented_ = false;
};

}  // namespace

std::unique_ptr<RenderBackend> CreateWindowBackend(const WindowOptions& options, std::string*) {
    return std::make_unique<WebCanvasBackend>(options);
}

}  // namespace Engine::Gfx
