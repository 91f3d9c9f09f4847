#pragma once
// Where the game's files are: the read-only assets folder (with StreamingAssets inside it) and the
// persistent-data folder for saves, preferences and records.
#include <string>

namespace Engine {

class Application {
public:
    static const std::string& assetsPath() { return assets_; }
    static std::string streamingAssetsPath() { return assets_ + "/StreamingAssets"; }
    static const std::string& persistentDataPath() { return data_; }
    static bool isFocused();
    static bool isPlaying() { return true; }
    static void Quit();
    // The build's version text and number, set at start from GameInfo by the game.
    static std::string version;
    static std::string identifier;

    // Set by the Runtime from its options; creates the persistent-data folder.
    static void SetPaths(const std::string& assets, const std::string& data);
    // The repository's assets folder when it exists, else ./assets.
    static std::string DefaultAssetsPath();
    // $XDG_DATA_HOME/PuzzleQuartet or ~/.local/share/PuzzleQuartet.
    static std::string DefaultPersistentDataPath();

private:
    static inline std::string assets_;
    static inline std::string data_;
};

}  // namespace Engine
