// Level progression: the queue of unplayed levels, the numbers shown, and game.bin across restarts.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/event_channels.h"
#include "flow/game_application.h"
#include "game/base_game.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_fixture.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/prefs.h"

namespace {

// MD5 digests of level names, as the md5sum tool prints them.
const char* MD5_LEVEL_1 = "97b005a414165f10880332efbdab3e8f";
const char* MD5_LEVEL_2 = "d5dd816a16c20ad5fdee6156b1ca1114";
const char* MD5_LEVEL_3 = "6e9a6c86f8bef7635762944eeb9093ca";
const char* MD5_LEVEL_7 = "69122097226d12efa45aafe30abf2342";

std::string Bytes(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}
// A save file: version, count, then each digest's 16 bytes (low then high, both little-endian, which is the
// digest's own byte order).
std::string SaveFile(uint16_t version, const std::vector<const char*>& digests, int count = -1) {
    std::string out;
    uint16_t n = static_cast<uint16_t>(count < 0 ? digests.size() : count);
    out += static_cast<char>(version & 0xFF);
    out += static_cast<char>(version >> 8);
    out += static_cast<char>(n & 0xFF);
    out += static_cast<char>(n >> 8);
    for (const char* d : digests) out += Bytes(d);
    return out;
}

std::vector<std::string> TenLevels() {
    std::vector<std::string> names;
    for (int i = 1; i <= 10; ++i) names.push_back("Level_" + std::to_string(i));
    return names;
}

class Controller : public BaseGame::BaseGame {
public:
    void BeginGame(bool) override { runState = RunState::RUNNING; }
};

class GameApplicationTest : public EngineTest {
protected:
    GameApplication* App() { return GameApplication::Instance(); }
    std::string SavePath() { return (dataDir / "game.bin").string(); }
    void WriteSave(const std::string& bytes) {
        std::filesystem::create_directories(dataDir);
        std::ofstream(SavePath(), std::ios::binary) << bytes;
    }
    std::string ReadSave() {
        std::string s;
        Engine::ReadWholeFile(SavePath(), s);
        return s;
    }
    // A fresh start: load the save, then the configuration's list.
    GameApplication* Start(const std::vector<std::string>& list) {
        GameApplication* app = App();
        app->LoadData();
        app->GenerateLevelList(list);
        return app;
    }
    void ExpectLevel(const std::string& name, int number, int index) {
        EXPECT_EQ(App()->GetLevelName(), name);
        EXPECT_EQ(App()->GetLevelNumber(), number);
        EXPECT_EQ(App()->GetLevelIndex(), index);
    }
};

TEST_F(GameApplicationTest, AFreshListPlaysFromTheFirstLevelAndSavesEachWin) {
    GameApplication* app = Start(TenLevels());
    EXPECT_EQ(app->GetLevelName(), "");  // before BeginLevel
    EXPECT_EQ(app->GetLevelIndex(), -1);
    app->BeginLevel();
    ExpectLevel("Level_1", 1, 1);
    EXPECT_TRUE(app->NextLevel());
    ExpectLevel("Level_2", 2, 2);
    EXPECT_EQ(ReadSave(), SaveFile(1, {MD5_LEVEL_1}));
    EXPECT_TRUE(app->NextLevel());
    // Digests are written in ascending order of (high, low): Level_2's high half is the smaller.
    EXPECT_EQ(ReadSave(), SaveFile(1, {MD5_LEVEL_2, MD5_LEVEL_1}));
    EXPECT_FALSE(std::filesystem::exists(SavePath() + ".tmp"));

    // Across a restart the completed levels are skipped and counted.
    RestartRuntime();
    app = Start(TenLevels());
    app->BeginLevel();
    ExpectLevel("Level_3", 3, 3);
    EXPECT_EQ(app->NumPlayedLevels(), 2);
}

TEST_F(GameApplicationTest, SavedLevelsAreLeftOutOfTheQueueButCountedInTheNumber) {
    WriteSave(SaveFile(1, {MD5_LEVEL_1, MD5_LEVEL_2, MD5_LEVEL_3, MD5_LEVEL_7}));
    GameApplication* app = Start(TenLevels());
    EXPECT_EQ(app->LevelIndices(), (std::vector<int>{3, 4, 5, 7, 8, 9}));
    EXPECT_EQ(app->StartLevelNumber(), 5);
    app->BeginLevel();
    ExpectLevel("Level_4", 5, 4);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(app->NextLevel());
    ExpectLevel("Level_9", 9, 9);
    EXPECT_FALSE(app->IsAtEndLevel());
    EXPECT_TRUE(app->NextLevel());
    ExpectLevel("Level_10", 10, 10);

    // On the last queued level: at the end before the win; the win is saved; the last level is replayed.
    EXPECT_TRUE(app->IsAtEndLevel());
    EXPECT_FALSE(app->NextLevel());
    EXPECT_EQ(app->SavedLevelHashes().size(), 10u);
    ExpectLevel("Level_10", 10, 10);
    EXPECT_TRUE(app->IsAtEndLevel());
}

TEST_F(GameApplicationTest, WithEveryLevelSavedTheLastIsReplayedAndNothingIsWritten) {
    {
        GameApplication* app = Start(TenLevels());
        app->BeginLevel();
        for (int i = 0; i < 10; ++i) app->NextLevel();
    }
    RestartRuntime();
    std::string before = ReadSave();
    ASSERT_EQ(before.size(), 4u + 16u * 10u);
    std::filesystem::remove(SavePath());
    GameApplication* app = App();
    WriteSave(before);
    app->LoadData();
    std::filesystem::remove(SavePath());
    app->GenerateLevelList(TenLevels());
    app->BeginLevel();
    ExpectLevel("Level_10", 10, 10);
    EXPECT_TRUE(app->IsAtEndLevel());
    EXPECT_FALSE(app->NextLevel());
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
}

TEST_F(GameApplicationTest, DamagedSaveFilesKeepWhatCanBeRead) {
    struct Case {
        const char* name;
        std::string bytes;
        size_t kept;
        int errorLines;
    };
    const std::string tenBytesOfEntry = Bytes(MD5_LEVEL_2).substr(0, 10);
    const Case cases[] = {
        {"version 0 with more bytes", SaveFile(0, {MD5_LEVEL_1, MD5_LEVEL_2}), 0, 0},
        {"cut inside the second entry", SaveFile(1, {MD5_LEVEL_1}, 2) + tenBytesOfEntry, 1, 1},
        {"count larger than the entries", SaveFile(1, {MD5_LEVEL_1, MD5_LEVEL_3}, 5), 2, 1},
        {"only half a version", std::string(1, '\x01'), 0, 1},
        {"version 7 read as 1", SaveFile(7, {MD5_LEVEL_7}), 1, 0},
        {"empty file", std::string(), 0, 1},
        {"another program's file: bytes after the entries", SaveFile(1, {MD5_LEVEL_1}) + "\x89PNG\r\n", 1, 1},
    };
    for (const Case& c : cases) {
        WriteSave(c.bytes);
        std::filesystem::remove(SavePath() + ".damaged");
        Engine::Log::Capture log;
        App()->LoadData();
        EXPECT_EQ(App()->SavedLevelHashes().size(), c.kept) << c.name;
        EXPECT_EQ(log.Count("[Exception Catched]", Engine::LogLevel::ERROR), c.errorLines) << c.name;
        EXPECT_EQ(static_cast<int>(log.lines().size()), c.errorLines) << c.name;
        // A file that is not a whole save is kept aside, byte for byte, before any save replaces it.
        std::string kept;
        EXPECT_EQ(Engine::ReadWholeFile(SavePath() + ".damaged", kept), c.errorLines > 0) << c.name;
        if (c.errorLines) {
            EXPECT_EQ(kept, c.bytes) << c.name;
        }
    }
    std::filesystem::remove(SavePath() + ".damaged");
    std::filesystem::remove(SavePath());
    App()->LoadData();
    EXPECT_TRUE(App()->SavedLevelHashes().empty());  // no file: no completed levels
}

// Lets a test make every write fail past a few bytes (EFBIG), whoever runs it, and puts the limit back.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = old_;
        r.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit old_{};
    void (*previous_)(int) = nullptr;
};

TEST_F(GameApplicationTest, AFailedSaveIsReportedOnceAndTheOldFileAndMemoryStay) {
    GameApplication* app = Start(TenLevels());
    app->BeginLevel();
    app->NextLevel();
    app->NextLevel();
    std::string good = ReadSave();
    ASSERT_EQ(good.size(), 4u + 32u);
    {
        FileSizeLimit limit(8);
        Engine::Log::Capture log;
        app->NextLevel();
        EXPECT_EQ(log.Count("", Engine::LogLevel::ERROR), 1);
        EXPECT_EQ(log.Count("[Exception Catched]", Engine::LogLevel::ERROR), 1);
    }
    EXPECT_EQ(app->SavedLevelHashes().size(), 3u);
    EXPECT_EQ(ReadSave(), good);
    ExpectLevel("Level_4", 4, 4);
    // Nothing of the failed attempt is left beside the file.
    for (const auto& e : std::filesystem::directory_iterator(dataDir))
        EXPECT_EQ(e.path().filename().string().find("game.bin.tmp"), std::string::npos) << e.path();
}

// A disk that stays full for a minute: the win's save is kept and tried again after 1, 2, 4, ... up to 30 s,
// reported once; when space comes back the win reaches game.bin, and that is reported once too.
TEST_F(GameApplicationTest, AWinWhoseSaveFailsIsRetriedWithAGrowingWaitUntilItIsWritten) {
    GameApplication* app = Start(TenLevels());
    app->BeginLevel();
    app->NextLevel();
    const std::string good = ReadSave();
    int attempts = 0;
    Engine::SetWriteFaultHook([&](const std::string& path) {
        if (path != SavePath()) return 0;
        ++attempts;
        return ENOSPC;
    });
    Engine::Log::Capture log;
    app->NextLevel();
    EXPECT_TRUE(app->IsSavePending());
    Step(60 * 60);  // a minute of frames
    EXPECT_GE(attempts, 5);
    EXPECT_LE(attempts, 8) << "retried without waiting";
    EXPECT_EQ(log.Count("", Engine::LogLevel::ERROR), 1);
    EXPECT_EQ(log.Count("No space left on device", Engine::LogLevel::ERROR), 1);
    EXPECT_EQ(ReadSave(), good);

    Engine::SetWriteFaultHook(nullptr);
    Step(31 * 60);
    EXPECT_FALSE(app->IsSavePending());
    EXPECT_EQ(ReadSave(), SaveFile(1, {MD5_LEVEL_2, MD5_LEVEL_1}));
    EXPECT_EQ(log.Count("written again"), 1);
    EXPECT_EQ(log.Count("", Engine::LogLevel::ERROR), 1);
}

TEST_F(GameApplicationTest, LeftoversOfEarlierSavesNeverBlockOne) {
    // A folder under the old fixed temporary name, and the temporary file of a process that died mid-write.
    std::filesystem::create_directories(dataDir / "game.bin.tmp" / "blocker");
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    auto dead = dataDir / ("game.bin.tmp" + std::to_string(child) + "_0");
    std::ofstream(dead, std::ios::binary) << "half a save";
    GameApplication* app = Start(TenLevels());
    app->BeginLevel();
    Engine::Log::Capture log;
    app->NextLevel();
    EXPECT_EQ(log.Count("", Engine::LogLevel::ERROR), 0);
    EXPECT_EQ(ReadSave(), SaveFile(1, {MD5_LEVEL_1}));
    EXPECT_FALSE(std::filesystem::exists(dead));
    EXPECT_TRUE(std::filesystem::exists(dataDir / "game.bin.tmp" / "blocker"));  // not ours to remove
}

TEST_F(GameApplicationTest, AFileLongerThanAnySaveIsReadNoFurtherAndKeptAside) {
    // 300 MB of tail would be read whole before; no save is longer than 4 + 16 * 65535 bytes.
    std::string bytes = SaveFile(1, {MD5_LEVEL_1, MD5_LEVEL_2});
    bytes.resize(4 + 16 * 0xFFFF + 3 * 1024 * 1024, '\x5a');
    WriteSave(bytes);
    Engine::Log::Capture log;
    App()->LoadData();
    EXPECT_TRUE(App()->SavedLevelHashes().empty());
    EXPECT_EQ(log.Count("kept as " + SavePath() + ".damaged", Engine::LogLevel::ERROR), 1);
    EXPECT_EQ(log.lines().size(), 1u);
    std::string kept;
    ASSERT_TRUE(Engine::ReadWholeFile(SavePath() + ".damaged", kept, bytes.size()));
    EXPECT_EQ(kept, bytes);
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
}

TEST_F(GameApplicationTest, NamesAreDigestedExactlyAsConfigured) {
    GameApplication* app = Start({"Pin_1", "Pin_1_b", "Pin_1", "Niveau_é"});
    app->BeginLevel();
    EXPECT_TRUE(app->NextLevel());  // completes "Pin_1", which also marks the duplicate
    RestartRuntime();
    app = Start({"Pin_1", "Pin_1_b", "Pin_1", "Niveau_é"});
    EXPECT_EQ(app->LevelIndices(), (std::vector<int>{1, 3}));
    EXPECT_NE(GameApplication::LevelHash::Of("Niveau_é"), GameApplication::LevelHash::Of("Niveau_e"));
    // A name that disappears from the list keeps its digest; when it comes back it counts as completed.
    app->GenerateLevelList({"Other"});
    app->GenerateLevelList({"Pin_1", "Other"});
    EXPECT_EQ(app->LevelIndices(), (std::vector<int>{1}));
}

TEST_F(GameApplicationTest, RatingPromptShowsOnceAtItsThresholdEvenAcrossRestarts) {
    WriteSave(SaveFile(1, {MD5_LEVEL_1, MD5_LEVEL_2, MD5_LEVEL_3}));
    std::vector<std::string> pushed;
    GameApplication* app = Start(TenLevels());
    app->pushOverlayView = [&](const std::string& path) { pushed.push_back(path); };
    app->BeginLevel();
    app->NextLevel();
    EXPECT_TRUE(pushed.empty());
    app->NextLevel();  // the second win of the run: 3 before + 2 = 5
    EXPECT_EQ(pushed, (std::vector<std::string>{"UI/Views/RateView"}));
    app->NextLevel();
    EXPECT_EQ(pushed.size(), 1u);

    Engine::Prefs::Save();
    RestartRuntime();
    app = Start(TenLevels());
    app->pushOverlayView = [&](const std::string& path) { pushed.push_back(path); };
    EXPECT_TRUE(app->HasShownRating());
    app->BeginLevel();
    app->NextLevel();
    EXPECT_EQ(pushed.size(), 1u);
}

TEST_F(GameApplicationTest, PushRegistrationIsRaisedOncePerRunPastItsThreshold) {
    auto* channel =
        dynamic_cast<BasicEvent*>(Engine::Assets::LoadFromJson("PushDue", R"({"type": "BasicEvent"})"));
    int raised = 0;
    auto* listener = Engine::GameObject::Create("Push")->AddComponent<BasicEventListener>();
    listener->Event = channel;
    channel->RegisterListener(listener);
    listener->AddListener([&] { ++raised; });
    GameApplication* app = Start(TenLevels());
    app->InitPushMessagingEvent = channel;
    app->PushNotificationMinLevel = 2;
    app->BeginLevel();
    app->NextLevel();
    EXPECT_EQ(raised, 0);
    app->NextLevel();
    app->NextLevel();
    EXPECT_EQ(raised, 1);
}

TEST_F(GameApplicationTest, DebugModeReplacesTheLevelAndStartsTheListOverAtItsEnd) {
    GameApplication* app = Start({"A", "B", "C"});
    int told = 0;
    app->DebugModeEnabled.Add([&] { ++told; });
    app->EnableDebugMode();
    app->EnableDebugMode();
    EXPECT_EQ(told, 1);
    app->BeginLevel();
    app->SetTestLevel("Special", 42);
    ExpectLevel("Special", 42, -1);
    app->SetTestLevel("Special", -1);
    int shown = app->GetLevelNumber();
    EXPECT_GE(shown, 1);
    EXPECT_LT(shown, 3);

    EXPECT_TRUE(app->NextLevel());  // enters the test level and advances
    EXPECT_TRUE(app->IsAtTestLevel());
    app->NextLevel();  // leaves it: no test level any more
    EXPECT_FALSE(app->IsAtTestLevel());
    ExpectLevel("C", 3, 3);
    EXPECT_TRUE(app->NextLevel());  // at the end: the list starts over with an empty save
    ExpectLevel("A", 1, 1);
    EXPECT_EQ(ReadSave(), SaveFile(1, {}));
}

TEST_F(GameApplicationTest, ResetEndsTheRunningLevelAndForgetsProgress) {
    Load(R"({"objects": [{"name": "Level"}]})");
    Step();
    auto* game = Engine::GameObject::Create("Game")->AddComponent<Controller>();
    game->BeginGame(false);
    GameApplication* app = Start(TenLevels());
    app->SetCurrentGame(game);
    EXPECT_EQ(app->GetCurrentGame(), game);
    app->BeginLevel();
    app->NextLevel();
    app->ResetGame();
    EXPECT_TRUE(game->HasWon());
    EXPECT_EQ(app->LevelIndexPos(), -1);
    EXPECT_EQ(ReadSave(), SaveFile(1, {}));
    EXPECT_EQ(app->LevelIndices().size(), 10u);

    Engine::Destroy(&game->gameObject());
    Step();
    EXPECT_EQ(app->GetCurrentGame(), nullptr);  // a destroyed controller is no current game
}

TEST_F(GameApplicationTest, WaitingForDataEndsTheFrameTheListArrives) {
    GameApplication* app = App();
    bool done = false;
    auto* host = Engine::GameObject::Create("Host")->AddComponent<Controller>();
    host->StartCoroutine([](GameApplication* a, bool* flag) -> Engine::Co {
        co_await a->WaitForData();
        *flag = true;
    }(app, &done));
    Step(3);
    EXPECT_FALSE(done);
    app->GenerateLevelList({"A"});
    Step();
    EXPECT_TRUE(done);
}

TEST_F(GameApplicationTest, TheSingletonIsMadeOnDemandAndKnowsTheBuildsLevelScenes) {
    Engine::Log::Capture log;
    GameApplication* app = App();
    EXPECT_EQ(app->gameObject().name(), "GameApplication");
    EXPECT_EQ(log.Count("", Engine::LogLevel::ERROR), 0);
    const auto& build = Engine::SceneManager::BuildList();
    ASSERT_FALSE(build.empty());
    EXPECT_EQ(app->ScenesInBuild().size(), build.size() - 1);  // the start-up scene is not a level
    EXPECT_FALSE(app->HasScene("Boot"));
    EXPECT_FALSE(app->HasScene("NoSuchLevel"));
}

}  // namespace

// A configuration that arrives after some wins of this run (the app came back online) rebuilds the queue
// without them; the level on screen stays the one played, and the next win records it, not another.
TEST_F(GameApplicationTest, AListArrivingMidRunKeepsTheLevelOnScreen) {
    GameApplication* app = Start(TenLevels());
    app->BeginLevel();
    ASSERT_TRUE(app->NextLevel());
    ASSERT_TRUE(app->NextLevel());
    ExpectLevel("Level_3", 3, 3);
    app->GenerateLevelList(TenLevels());
    ExpectLevel("Level_3", 3, 3);
    ASSERT_TRUE(app->NextLevel());
    ExpectLevel("Level_4", 4, 4);
    EXPECT_EQ(app->SavedLevelHashes().count(GameApplication::LevelHash::Of("Level_3")), 1u);
    EXPECT_EQ(app->SavedLevelHashes().count(GameApplication::LevelHash::Of("Level_4")), 0u);
    // A list in another order follows the level too.
    std::vector<std::string> reordered = TenLevels();
    std::swap(reordered[3], reordered[9]);
    app->GenerateLevelList(reordered);
    ExpectLevel("Level_4", 10, 10);  // it is the tenth of the new list
}
