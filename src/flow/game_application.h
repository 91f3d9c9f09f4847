#pragma once
// The application singleton that knows which level comes next.
//
// It holds the ordered level list that the configuration delivers, remembers the completed levels as a set of
// MD5 digests of their names in "game.bin" (persistent-data folder), turns the two into a queue of unplayed
// levels, and answers the game view: which scene to load, which number to show, whether the list is used up.
// It also holds the running level controller, the thresholds of the rating prompt and of push registration,
// and the debug switch.
//
// game.bin, little-endian: u16 version (1), u16 count N, then N digests in ascending order, each u64 low then
// u64 high. It is rewritten whole at every save, by atomic replace, so a crash during a save leaves the old
// file or the new one, never a torn one; a save that fails is kept and retried until it is written.
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/event_listener.h"
#include "base/singleton.h"
#include "platform/engine/coroutine.h"
#include "platform/engine/object.h"
#include "platform/storage/save_backoff.h"

class BasicEvent;
namespace Engine {
class Console;
}
namespace BaseGame {
class BaseGame;
}

class GameApplication : public Quorbel::Utilities::SingletonPersistentAutoCreate<GameApplication> {
public:
    static constexpr int DATA_VERSION = 1;
    static constexpr const char* SAVED_FILE_NAME = "game.bin";
    static constexpr const char* HAS_SHOW_RATE = "hasShowRate";
    static constexpr const char* RATE_VIEW = "UI/Views/RateView";

    // The digest of a level name: bytes 0-7 little-endian into low, 8-15 into high; ordered by high, then
    // low.
    struct LevelHash {
        uint64_t low = 0;
        uint64_t high = 0;
        static LevelHash Of(const std::string& name);
        // The digest's 16 bytes as 32 lower-case hex digits (as md5sum prints it).
        std::string Hex() const;
        std::strong_ordering operator<=>(const LevelHash& o) const {
            if (auto c = high <=> o.high; c != 0) return c;
            return low <=> o.low;
        }
        bool operator==(const LevelHash&) const = default;
    };

    int RatingMinLevel = 5;
    int PushNotificationMinLevel = 15;
    // Raised once per run when push registration is due (scene field "InitPushMessagingEvent"; when no scene
    // sets it, the shared asset of that name is used).
    BasicEvent* InitPushMessagingEvent = nullptr;
    // Shows a view by path on the overlay layer; the view stack installs it. Without it the rating prompt is
    // still recorded as shown, but nothing appears.
    std::function<void(const std::string& viewPath)> pushOverlayView;
    // False for a run that plays one chosen level: wins are not recorded in game.bin.
    bool saveProgress = true;
    // Added to the shown level numbers (a run of one chosen level shows its place in the full list).
    int levelNumberOffset = 0;
    // Told when debug mode is switched on (the ad layer turns off, the console and the debug button appear).
    Multicast DebugModeEnabled;

    void Serialize(Engine::Fields& f) override;
    void Awake() override;
    // Retries a save that failed (see SaveData).
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // Reads game.bin. A file that is not a save (its size is not what its count says, or it is longer than
    // any save) is moved aside to game.bin.damaged before anything rewrites it.
    void LoadData();
    // Writes game.bin, after the preference store (which must never be behind it). A write that fails stays
    // pending and is retried after 1 s, then after twice as long each time up to 30 s, until it succeeds.
    void SaveData();
    // Whether the completed levels have not all reached game.bin yet.
    bool IsSavePending() const { return savePending; }
    // Whether a level's key (LevelHash::Hex) is among the completed.
    bool IsSavedKey(const std::string& key) const;
    void GenerateLevelList(std::vector<std::string> levelList);
    void UpdateLevelList();
    void BeginLevel() { levelIndexPos = 0; }
    // Records the level being played as completed and moves on; whether another queued level follows.
    bool NextLevel();
    std::string GetLevelName() const;
    int GetLevelNumber() const;
    int GetLevelIndex() const;
    bool IsAtEndLevel() const;
    bool HasScene(const std::string& name) const;

    void SetCurrentGame(BaseGame::BaseGame* game);
    BaseGame::BaseGame* GetCurrentGame() const;

    bool IsDebugMode() const { return isDebugMode; }
    bool IsAtTestLevel() const { return !testLevelName.empty(); }
    void SetDebugCode(std::string code) { debugCode = std::move(code); }
    const std::string& GetDebugCode() const { return debugCode; }
    // Debug mode: ads off, the console ("Terminal" under this object) with the debug commands
    // (app/debug_commands.cpp), the game view's debug button. Lasts until the process ends.
    void EnableDebugMode();
    // Turns the ads off and makes the console with the debug commands. The app floor defines it and sets
    // the installer (its commands reach the screens); debug mode calls the installer when one is set.
    void InstallDebugConsole();
    static inline void (*debugConsoleInstaller)(GameApplication&) = nullptr;
    Engine::Console* GetTerminal() const;
    // A level chosen by a debug command (number -1: a random one is shown).
    void SetTestLevel(std::string name, int number);
    void ResetGame();
    // The debug commands (debug_commands.cpp).
    void GoToLevel(const std::string& name, int number);
    void ForceNextLevel();
    void ForcePrevLevel();
    void ClearSave();
    // Picture ratio width / height as set by "set_res" (-1: the screen's own), and the size it started from.
    void SetResolution(float w, float h);
    // Sets the screen's resolution through the hook below, else through the render system.
    void ApplyResolution(int width, int height);
    void ResetResolution();
    float debugScreenRatio = -1;
    int originalScreenWidth = 0, originalScreenHeight = 0;
    float originalScreenRatio = -1;
    // Applies a resolution (width, height, full screen); the host may replace it. By default the render
    // system's backend takes it: a window is resized to it and its picture takes its shape, an offscreen
    // picture is drawn at that size, and without a render system the engine's screen size is set.
    std::function<void(int, int, bool)> setScreenResolution;

    // Waits frame by frame until a level list is set.
    Engine::Co WaitForData();

    // Read access for the screens, the console and tests.
    const std::optional<std::vector<std::string>>& LevelList() const { return levelList; }
    const std::set<LevelHash>& SavedLevelHashes() const { return savedLevelHashes; }
    const std::vector<int>& LevelIndices() const { return levelIndices; }
    int NumPlayedLevels() const { return numPlayedLevels; }
    int StartLevelNumber() const { return startLevelNumber; }
    int LevelIndexPos() const { return levelIndexPos; }
    bool HasShownRating() const { return hasShowRatingGame; }
    const std::vector<std::string>& ScenesInBuild() const { return scenesInBuild; }
    static std::string SaveFilePath();

private:
    void KeepDamagedSave(const std::string& path, const std::string& why);
    void ClearTestLevel();
    void CheckShowRating();
    void RegisterPN();

    std::optional<std::vector<std::string>> levelList;
    std::vector<LevelHash> levelHashList;
    std::set<LevelHash> savedLevelHashes;
    bool savePending = false;
    Engine::SaveBackoff saveBackoff;
    std::vector<int> levelIndices;
    int numPlayedLevels = 0;
    int startLevelNumber = 1;
    int levelIndexPos = -1;
    Engine::Ref<BaseGame::BaseGame> currentGame;
    std::vector<std::string> scenesInBuild;
    bool hasShowRatingGame = false;
    bool hasRegisteredPN = false;
    std::string debugCode;
    bool isDebugMode = false;
    Engine::Ref<Engine::Console> terminal;
    bool isAtTestLevel = false;
    std::string testLevelName;
    int testLevelNumber = -1;
};
