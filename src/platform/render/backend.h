#pragma once
// Where frames go. Every backend but the null one hands out the same RGBA8 framebuffer that the
// software rasterizer draws into, so a screenshot is exactly what a player sees.

#include <memory>
#include <string>

#include "platform/render/image.h"

namespace Engine::Gfx {

enum class BackendKind { NONE, OFFSCREEN, WINDOW };

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual BackendKind kind() const = 0;

    // The framebuffer to draw this frame into (sized for the current window), or null when this
    // backend shows no pictures and the frame should not be drawn at all.
    virtual Image* BeginFrame() = 0;
    // Shows the frame drawn since BeginFrame. `background` fills any border around the picture.
    virtual void Present(ColorF background) = 0;

    // The last presented frame (empty before the first one).
    virtual const Image& lastFrame() const = 0;
    // Writes the last frame as PNG. False with a reason when there is none or the write fails.
    bool SaveScreenshot(const std::string& path, std::string* error = nullptr) const;

    // Asks for a picture of width × height pixels (a debug change of the screen's shape). The offscreen
    // backend draws at that size from the next frame; a window takes that size and the picture's aspect
    // (keeping its mode: a full-screen window stays full screen and letterboxes the new shape). The screen's
    // size follows at once; the null backend has nothing else to change.
    virtual void SetResolution(int width, int height, bool fullscreen);

    // Maps a point in window coordinates (pixels, y down) to framebuffer pixels. Returns false when the
    // point lies on a border outside the picture (it is still mapped, clamped to the picture).
    virtual bool WindowToFrame(float wx, float wy, float& fx, float& fy) const;
};

// Draws nothing: for headless runs that need no pictures.
std::unique_ptr<RenderBackend> CreateNullBackend();

// Draws every frame into a width × height framebuffer in memory; no display needed.
std::unique_ptr<RenderBackend> CreateOffscreenBackend(int width, int height);

// The largest rectangle of the aspect aspectWidth : aspectHeight that fits an output of ow x oh pixels,
// centred: where a window or canvas shows the picture, with the letterbox around it.
struct Letterbox {
    int x = 0, y = 0, w = 1, h = 1;
};
Letterbox FitLetterbox(int ow, int oh, int aspectWidth, int aspectHeight);

struct WindowOptions {
    std::string title = "Puzzle Quartet";
    int width = 540, height = 960;  // window size when no earlier place is remembered
    bool fullscreen = false;
    // Reopen where the window was last closed (WINDOW_PLACE_FILE in the persistent-data folder) and save
    // the place again when it closes. Off, or without a persistent-data folder, every start uses the size
    // above, centred.
    bool rememberPlace = true;
    // The picture keeps this portrait aspect, letterboxed inside any window shape.
    int aspectWidth = 9, aspectHeight = 16;
    // The framebuffer follows the window's picture area, up to this height.
    int maxFrameHeight = 1920;
};

// A resizable SDL window showing the framebuffer through a streaming texture, never stretched.
// Returns null with the reason in `error` when no display can be opened.
std::unique_ptr<RenderBackend> CreateWindowBackend(const WindowOptions& options,
                                                   std::string* error = nullptr);

// Window-only controls, reached through dynamic_cast from the app.
class WindowBackend : public RenderBackend {
public:
    virtual void ToggleFullscreen() = 0;
    virtual void GetWindowSize(int& w, int& h) const = 0;
    virtual unsigned windowId() const = 0;
};

}  // namespace Engine::Gfx
