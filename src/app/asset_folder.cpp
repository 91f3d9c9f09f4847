#include "app/asset_folder.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace Quartet {

namespace {

bool HoldsContent(const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / "Scenes" / "build.json", ec);
}

// The running binary's own path (empty where the system does not say).
fs::path ExecutablePath() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe;
}

bool SameFolder(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

// Where a package puts the content for a binary at `exe`: <prefix>/games/quartet beside
// <prefix>/share/games/puzzle-quartet.
fs::path InstalledAssetsFolder(const fs::path& exe) {
    return (exe.parent_path().parent_path() / "share" / "games" / "puzzle-quartet").lexically_normal();
}

}  // namespace

std::string FindAssetsFolder(const std::string& given, std::string& error) {
    if (!given.empty()) {
        if (HoldsContent(given)) return given;
        error = "no game content in " + given + " (it has no Scenes/build.json)";
        return "";
    }
    std::vector<std::string> tried;
    const fs::path exe = ExecutablePath();
    if (!exe.empty()) {
        const fs::path installed = InstalledAssetsFolder(exe);
        if (HoldsContent(installed)) return installed.string();
        tried.push_back(installed.string());
    }
#if defined(QUARTET_SOURCE_DIR) && defined(QUARTET_BINARY_DIR)
    // Only the binary that still lies in its build folder plays from the checkout: a copy installed or
    // unpacked elsewhere must not pick up whatever checkout happens to sit at the path it was built from.
    if (!exe.empty() && SameFolder(exe.parent_path(), QUARTET_BINARY_DIR)) {
        const fs::path checkout = fs::path(QUARTET_SOURCE_DIR) / "assets";
        if (HoldsContent(checkout)) return checkout.string();
        tried.push_back(checkout.string());
    }
#endif
    error = "no game content found";
    for (size_t i = 0; i < tried.size(); ++i) error += (i == 0 ? " in " : " or ") + tried[i];
    error += "; name its folder with --assets DIR";
    return "";
}

}  // namespace Quartet
