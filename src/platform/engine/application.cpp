/*
 * Keeps the process-wide folder paths and passes focus and quit requests on to the Runtime when
 * one exists.
 */
#include "platform/engine/application.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/engine/log.h"
#include "platform/engine/runtime.h"

namespace Engine {

std::string Application::version = "1.0";
std::string Application::identifier = "com.quorbel.puzzlequartet";

// Without a Runtime this reports true.
bool Application::isFocused() {
    return !Runtime::Exists() || Runtime::Current().focused();
}

void Application::Quit() {
    if (Runtime::Exists()) Runtime::Current().Quit();
}

void Application::SetPaths(const std::string& assets, const std::string& data) {
    assets_ = assets.empty() ? DefaultAssetsPath() : assets;
    data_ = data.empty() ? DefaultPersistentDataPath() : data;
    std::error_code ec;
    // A folder that already exists leaves ec clear. A real failure is only logged, and data_ keeps
    // the path.
    std::filesystem::create_directories(data_, ec);
    if (ec) Log::Error("Cannot create the data folder " + data_ + ": " + ec.message());
}

std::string Application::DefaultAssetsPath() {
#ifdef QUARTET_SOURCE_DIR
    std::string repo = std::string(QUARTET_SOURCE_DIR) + "/assets";
    if (std::filesystem::exists(repo)) return repo;
#endif
    return "assets";
}

std::string Application::DefaultPersistentDataPath() {
    // A variable set to nothing counts as unset. With only HOME=/home/u the result is
    // /home/u/.local/share/PuzzleQuartet.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/PuzzleQuartet";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/PuzzleQuartet";
    return ".quartet-data";
}

}  // namespace Engine
