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
};

int RunGame(const HostOptions& options);

}  // namespace Quartet
