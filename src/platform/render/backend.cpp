/*
 * Two backends that need no window, plus the parts shared by every backend: fitting a picture into
 * an output, saving the last frame and mapping window points onto it. The shared methods see a
 * backend only through lastFrame() and kind(), and take an empty image as the sign that nothing
 * has been presented.
 */
#include "platform/render/backend.h"

#include <algorithm>
#include <cmath>

#include "platform/render/screen.h"

namespace Engine::Gfx {

Letterbox FitLetterbox(int ow, int oh, int aspectWidth, int aspectHeight) {
    ow = std::max(1, ow);
    oh = std::max(1, oh);
    const double aspect = static_cast<double>(std::max(1, aspectWidth)) / std::max(1, aspectHeight);
    // Full width is tried first, and full height only if that comes out too tall. For 1000 x 1000
    // at 9:16 the height would be 1778, so h becomes 1000, w 563 and the left offset 218.
    int w = ow, h = static_cast<int>(std::lround(ow / aspect));
    if (h > oh) {
        h = oh;
        w = static_cast<int>(std::lround(oh * aspect));
    }
    // Rounding can bring a side to 0 at extreme aspects, so both are held to at least 1.
    return {(ow - w) / 2, (oh - h) / 2, std::max(1, w), std::max(1, h)};
}

bool RenderBackend::SaveScreenshot(const std::string& path, std::string* error) const {
    const Image& frame = lastFrame();
    if (frame.empty()) {
        if (error)
            *error =
                kind() == BackendKind::NONE ? "the null backend draws no pictures" : "no frame drawn yet";
        return false;
    }
    return SavePng(frame, path, error);
}

bool RenderBackend::WindowToFrame(float wx, float wy, float& fx, float& fy) const {
    const Image& f = lastFrame();
    fx = wx;
    fy = wy;
    // Without a frame there is no size to clamp to, so the point passes through unchanged and
    // counts as inside.
    if (f.empty()) return true;
    bool inside =
        wx >= 0 && wy >= 0 && wx < static_cast<float>(f.width()) && wy < static_cast<float>(f.height());
    // On a 540-wide frame, wx = 600 gives fx = 540 and a false return.
    fx = std::clamp(wx, 0.0f, static_cast<float>(f.width()));
    fy = std::clamp(wy, 0.0f, static_cast<float>(f.height()));
    return inside;
}

void RenderBackend::SetResolution(int width, int height, bool) {
    Screen::SetSize(width, height);
}

namespace {

class NullBackend final : public RenderBackend {
public:
    BackendKind kind() const override { return BackendKind::NONE; }
    Image* BeginFrame() override { return nullptr; }
    void Present(ColorF) override {}
    const Image& lastFrame() const override { return empty_; }

private:
    Image empty_;
};

class OffscreenBackend final : public RenderBackend {
public:
    OffscreenBackend(int w, int h) : frame_(std::max(1, w), std::max(1, h)) {}
    BackendKind kind() const override { return BackendKind::OFFSCREEN; }
    Image* BeginFrame() override { return &frame_; }
    void Present(ColorF) override { presented_ = true; }
    void SetResolution(int width, int height, bool fullscreen) override {
        // A refused size leaves the framebuffer, the last frame and the Screen size as they were.
        if (width <= 0 || height <= 0) return;
        frame_.Resize(width, height);
        presented_ = false;  // the last frame was of the old size
        RenderBackend::SetResolution(width, height, fullscreen);
    }
    // frame_ has a size from construction on, so its emptiness can't tell whether anything was
    // shown; presented_ decides, with none_ returned until then.
    const Image& lastFrame() const override { return presented_ ? frame_ : none_; }

private:
    Image frame_;
    Image none_;
    bool presented_ = false;
};

}  // namespace

std::unique_ptr<RenderBackend> CreateNullBackend() {
    return std::make_unique<NullBackend>();
}

std::unique_ptr<RenderBackend> CreateOffscreenBackend(int width, int height) {
    return std::make_unique<OffscreenBackend>(width, height);
}

}  // namespace Engine::Gfx
