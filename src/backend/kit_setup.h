#pragma once
// Start-of-run wiring of the backend kit from the game's flags: loads GameInfo, points it at another
// backend when asked (--backend URL), and configures the phone services (offline switch, data folder,
// package identifier). A build that names no backend (the shipped GameInfo names none; --backend names one)
// plays offline. Returns the GameInfo, or nullptr when the asset is missing.

#include <string>

namespace Quorbel {

class GameInfo;

struct KitOptions {
    bool offline = false;    // --offline: reachability reports no network
    std::string backendUrl;  // --backend URL; empty keeps GameInfo's
    bool headless = false;   // toasts become log lines
};

GameInfo* ConfigureBackendKit(const KitOptions& options);

}  // namespace Quorbel
