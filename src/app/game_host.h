#pragma once
// Starts the engine, boots the game and runs the frame loop, in a window or headless.
#include <cstdint>
#include <string>

namespace Quartet {

struct HostOptions {
    bool headless = false;
    int frames = -1;
    float seconds = -1;
    std::string screenshot;
    std::string dataDir;
    std::string assetsDir;
    bool offline = false;
    std::string backend;
    uint64_t seed = 12345;
    std::string script;
    std::string level;
    bool realtime = false;
    std::string view;  // a view pushed once start-up is done, to look at it
    // Picture size in pixels (--size WxH); 0 keeps the default: 540 × 960 offscreen, the window's own size
    // on screen.
    int width = 0, height = 0;
    // In a window, each frame's work (events, the step and drawing, without the wait for the next frame) in
    // milliseconds, one a line, for the frames a level is on screen (--frame-times FILE).
    std::string frameTimes;
};

int RunGame(const HostOptions& options);

}  // namespace Quartet
