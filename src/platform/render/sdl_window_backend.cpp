// The desktop window: the software framebuffer is uploaded to a streaming texture once per frame and
// drawn letterboxed (aspect kept, borders filled with the scene's background colour). The window opens
// where it was last closed and records its place again when it closes.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "platform/engine/application.h"
#include "platform/render/backend.h"
#include "platform/render/screen.h"
#include "platform/render/window_place.h"

namespace Engine::Gfx {

namespace {

class SdlWindowBackend final : public WindowBackend {
public:
    explicit SdlWindowBackend(const WindowOptions& o) : options_(o) {}

    ~SdlWindowBackend() override {
        if (window_ && !placeFile_.empty()) {
            NoteNormalPlace();
            if (normal_.width > 0) SaveWindowPlace(placeFile_, normal_);
        }
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool Open(std::string* error) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            if (error) *error = std::string("cannot start video: ") + SDL_GetError();
            return false;
        }
        videoStarted_ = true;
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        const WindowPlace place = StartPlace();
        window_ = SDL_CreateWindow(
            options_.title.c_str(), place.positioned ? place.x : SDL_WINDOWPOS_CENTERED,
            place.positioned ? place.y : SDL_WINDOWPOS_CENTERED, place.width, place.height, flags);
        if (!window_) {
            if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        NoteNormalPlace();
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            if (error) *error = std::string("cannot create a renderer: ") + SDL_GetError();
            return false;
        }
        return true;
    }

    BackendKind kind() const override { return BackendKind::WINDOW; }

    Image* BeginFrame() override {
        NoteNormalPlace();
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        Fit(ow, oh);
        int fh = std::min(dst_.h, std::max(16, options_.maxFrameHeight));
        int fw = std::max(1, static_cast<int>(std::lround(static_cast<double>(fh) * options_.aspectWidth /
                                                          std::max(1, options_.aspectHeight))));
        fh = std::max(1, fh);
        if (frame_.width() != fw || frame_.height() != fh) frame_.Resize(fw, fh);
        return &frame_;
    }

    void Present(ColorF background) override {
        if (frame_.empty()) return;
        if (!texture_ || texW_ != frame_.width() || texH_ != frame_.height()) {
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                         frame_.width(), frame_.height());
            texW_ = frame_.width();
            texH_ = frame_.height();
        }
        if (!texture_) return;
        SDL_UpdateTexture(texture_, nullptr, frame_.data(), frame_.width() * 4);
        SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(ToByte(background.r)),
                               static_cast<Uint8>(ToByte(background.g)),
                               static_cast<Uint8>(ToByte(background.b)), 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, &dst_);
        SDL_RenderPresent(renderer_);
        presented_ = true;
    }

    const Image& lastFrame() const override { return presented_ ? frame_ : none_; }

    bool WindowToFrame(float wx, float wy, float& fx, float& fy) const override {
        // Window coordinates come in window points; the picture rectangle is in output pixels.
        int ww = 1, wh = 1, ow = 1, oh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        float px = wx * static_cast<float>(ow) / static_cast<float>(std::max(1, ww));
        float py = wy * static_cast<float>(oh) / static_cast<float>(std::max(1, wh));
        float u = (px - static_cast<float>(dst_.x)) / static_cast<float>(std::max(1, dst_.w));
        float v = (py - static_cast<float>(dst_.y)) / static_cast<float>(std::max(1, dst_.h));
        bool inside = u >= 0 && v >= 0 && u < 1 && v < 1;
        fx = std::clamp(u, 0.0f, 1.0f) * static_cast<float>(frame_.width());
        fy = std::clamp(v, 0.0f, 1.0f) * static_cast<float>(frame_.height());
        return inside;
    }

    void ToggleFullscreen() override {
        bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }

    void GetWindowSize(int& w, int& h) const override { SDL_GetWindowSize(window_, &w, &h); }

    void SetResolution(int width, int height, bool) override {
        if (width <= 0 || height <= 0) return;
        // The picture takes the new shape (a letterbox only where the window's own shape differs).
        const int g = std::gcd(width, height);
        options_.aspectWidth = width / g;
        options_.aspectHeight = height / g;
        options_.maxFrameHeight = std::max(options_.maxFrameHeight, height);
        const Uint32 flags = SDL_GetWindowFlags(window_);
        if (!(flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP))) {
            if (flags & SDL_WINDOW_MAXIMIZED) SDL_RestoreWindow(window_);
            // The window takes the size in output pixels (high-density displays count more pixels than
            // window points), shrunk to what its display offers, the shape kept.
            int ww = 1, wh = 1, ow = 1, oh = 1;
            SDL_GetWindowSize(window_, &ww, &wh);
            SDL_GetRendererOutputSize(renderer_, &ow, &oh);
            const double pointsPerPixel = static_cast<double>(std::max(1, ww)) / std::max(1, ow);
            double w = width * pointsPerPixel, h = height * pointsPerPixel;
            SDL_Rect usable;
            const int display = SDL_GetWindowDisplayIndex(window_);
            if (display >= 0 && SDL_GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 &&
                usable.h > 0) {
                const double k = std::min({1.0, usable.w / w, usable.h / h});
                w *= k, h *= k;
            }
            SDL_SetWindowSize(window_, std::max(MIN_WINDOW_SIDE, static_cast<int>(std::lround(w))),
                              std::max(MIN_WINDOW_SIDE, static_cast<int>(std::lround(h))));
            NoteNormalPlace();
        }
        // The screen follows now; the next frame sizes the picture to the window as it then is.
        BeginFrame();
        Screen::SetSize(frame_.width(), frame_.height());
    }
    unsigned windowId() const override { return SDL_GetWindowID(window_); }

private:
    // The remembered place (or the options' size, centred), kept reachable on the displays there are now.
    WindowPlace StartPlace() {
        WindowPlace place{0, 0, std::max(MIN_WINDOW_SIDE, options_.width),
                          std::max(MIN_WINDOW_SIDE, options_.height), false};
        const std::string& data = Application::persistentDataPath();
        if (options_.rememberPlace && !data.empty()) {
            placeFile_ = data + "/" + WINDOW_PLACE_FILE;
            place = LoadWindowPlace(placeFile_, place);
        }
        std::vector<DisplayBounds> displays;
        for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
            SDL_Rect r;
            if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0)
                displays.push_back({r.x, r.y, r.w, r.h});
        }
        return KeepOnDisplays(place, displays);
    }

    // Records the window's place while it is a normal window, so that closing it full screen, maximised
    // or minimised remembers the place it will come back to.
    void NoteNormalPlace() {
        const Uint32 flags = SDL_GetWindowFlags(window_);
        if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MINIMIZED |
                     SDL_WINDOW_MAXIMIZED | SDL_WINDOW_HIDDEN))
            return;
        WindowPlace p;
        SDL_GetWindowPosition(window_, &p.x, &p.y);
        SDL_GetWindowSize(window_, &p.width, &p.height);
        p.positioned = true;
        if (p.width >= MIN_WINDOW_SIDE && p.height >= MIN_WINDOW_SIDE) normal_ = p;
    }

    void Fit(int ow, int oh) {
        const Letterbox box = FitLetterbox(ow, oh, options_.aspectWidth, options_.aspectHeight);
        dst_ = {box.x, box.y, box.w, box.h};
    }

    WindowOptions options_;
    std::string placeFile_;  // empty: the place is not remembered
    WindowPlace normal_;     // the last place seen as a normal window
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int texW_ = 0, texH_ = 0;
    SDL_Rect dst_{0, 0, 1, 1};
    Image frame_;
    Image none_;
    bool presented_ = false;
    bool videoStarted_ = false;
};

}  // namespace

std::unique_ptr<RenderBackend> CreateWindowBackend(const WindowOptions& options, std::string* error) {
    auto backend = std::make_unique<SdlWindowBackend>(options);
    if (!backend->Open(error)) return nullptr;
    return backend;
}

}  // namespace Engine::Gfx
