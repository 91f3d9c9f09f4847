// The game killed with SIGKILL at random moments of play: every file it keeps (game.bin, prefs.json and the
// record files) is afterwards either what it was or what the game last wrote, never torn, and the next start
// reads them all without a complaint. A win and its coins survive together or not at all, and the tracking
// queue loses at most its last second: events of the session's start are in tracking.bin by the time the
// level is won. Drives the real binary headless, so it tests what players run.

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/backend_records.h"
#include "backend/game_config.h"
#include "backend/record_io.h"
#include "e2e/game_process.h"
#include "flow/game_application.h"
#include "platform/storage/atomic_file.h"

namespace fs = std::filesystem;
using GameProcess::Spawn;
using GameProcess::Wait;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int KILLS = 120;
constexpr double TIME_LIMIT_SECONDS =
    240;  // the whole test (under ctest's 300 s); a run takes a fraction of a second

std::string Read(const fs::path& p) {
    std::string s;
    Engine::ReadWholeFile(p.string(), s);
    return s;
}
void Write(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Game seconds of one session: the splash, the first level won and saved, and the next level begun.
constexpr double SESSION_SECONDS = 12.0;

class KillTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("quartet-kill-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        data = root / "data";
        // Taps where the first level's solution taps, every half second: the game wins that level (whenever
        // it starts, after the splash) and saves, then goes on with the next.
        const nlohmann::json solution = nlohmann::json::parse(
            std::ifstream(std::string(QUARTET_SOURCE_DIR) + "/assets/Levels/PullThePin_1.solution.json"));
        nlohmann::json pin;
        for (const auto& a : solution.at("actions"))
            if (pin.is_null() && a.contains("press")) pin = a.at("press");
        ASSERT_TRUE(pin.is_array()) << "the first level's solution taps nowhere";
        nlohmann::json actions = nlohmann::json::array();
        for (double t = 0.5; t < SESSION_SECONDS; t += 0.5) {
            actions.push_back({{"t", t}, {"press", pin}});
            actions.push_back({{"t", t + 0.1}, {"release", true}});
        }
        script = (root / "taps.json").string();
        Write(script, nlohmann::json{{"actions", actions}}.dump());

        // The files as an earlier session left them.
        oldSave = std::string("\x01\x00\x01\x00", 4);
        auto old = GameApplication::LevelHash::Of("An_Earlier_Level");
        for (uint64_t half : {old.low, old.high})
            for (int i = 0; i < 8; ++i) oldSave += static_cast<char>((half >> (8 * i)) & 0xFF);
        oldPrefs = R"({"Money": {"i": 4321}, "SOUND_ON": {"i": 1}, "SAVE_MONEY": {"i": 1000}})";
        std::vector<Quorbel::SDK::TrackingEvent> events = {
            {"old_event", "1", 1700000000000, "s", "c", "1.0", "1"}};
        auto bytes = Engine::RecordFile::Encode("List<Quorbel.SDK.TrackingEvent>",
                                                Quorbel::detail::RecordFields(events));
        oldTracking.assign(bytes.begin(), bytes.end());
    }
    void TearDown() override { fs::remove_all(root); }

    void SeedOldFiles() {
        fs::remove_all(data);
        fs::create_directories(data);
        Write(data / "game.bin", oldSave);
        Write(data / "prefs.json", oldPrefs);
        Write(data / "tracking.bin", oldTracking);
    }
    std::vector<std::string> PlayArgs(double seconds) const {
        return {"--headless", "--offline", "--data-dir", data.string(),
                "--script",   script,      "--seconds",  std::to_string(seconds)};
    }

    // Every file whole: the old bytes or a complete file the game wrote. Returns whether game.bin is new.
    // Levels completed since the old save.
    int Wins() {
        std::string save = Read(data / "game.bin");
        if (save.size() < 4) return 0;
        return (static_cast<unsigned char>(save[2]) | (static_cast<unsigned char>(save[3]) << 8)) - 1;
    }
    // The balance once the next start has settled what the kill left: each win paid exactly once (100, or
    // 300 when tripled), and nothing paid for a win that game.bin does not hold.
    void ExpectCoinsOfTheWins(int round, int wins) {
        SCOPED_TRACE("round " + std::to_string(round));
        nlohmann::json j = nlohmann::json::parse(Read(data / "prefs.json"), nullptr, false);
        ASSERT_TRUE(j.is_object());
        const int coins = j.value("SAVE_MONEY", nlohmann::json()).value("i", -1);
        if (wins == 0)
            EXPECT_EQ(coins, 1000);
        else
            EXPECT_TRUE(coins == 1000 + 100 * wins || coins == 1000 + 300 * wins) << coins << " for " << wins;
    }

    bool ExpectWholeFiles(int round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::string save = Read(data / "game.bin");
        bool newSave = save != oldSave;
        if (newSave) {
            EXPECT_GE(save.size(), 4u);
            size_t count =
                save.size() >= 4
                    ? (static_cast<unsigned char>(save[2]) | (static_cast<unsigned char>(save[3]) << 8))
                    : 0;
            EXPECT_EQ(save.substr(0, 2), std::string("\x01\x00", 2));
            EXPECT_EQ(save.size(), 4 + 16 * count) << "game.bin is torn";
            EXPECT_GE(count, 1u);
            // A whole file holds its digests in ascending order, each once.
            auto half = [&](size_t at) {
                uint64_t v = 0;
                for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(save[at + i]);
                return v;
            };
            for (size_t i = 1; i < count && save.size() == 4 + 16 * count; ++i) {
                GameApplication::LevelHash a{half(4 + 16 * (i - 1)), half(12 + 16 * (i - 1))};
                GameApplication::LevelHash b{half(4 + 16 * i), half(12 + 16 * i)};
                EXPECT_TRUE(a < b) << "digest " << i;
            }
        }
        std::string prefs = Read(data / "prefs.json");
        nlohmann::json j = nlohmann::json::parse(prefs, nullptr, false);
        EXPECT_TRUE(j.is_object()) << "prefs.json is torn: " << prefs;
        if (j.is_object()) {
            EXPECT_EQ(j.value("Money", nlohmann::json()).value("i", -1), 4321) << prefs;
        }
        EXPECT_FALSE(fs::exists(data / "prefs.json.damaged"));
        // Offline nothing is sent: the old event stays queued, and by the time a level is won (seconds after
        // the start) the start's own events have been written too.
        std::vector<Quorbel::SDK::TrackingEvent> events;
        auto bytes = Engine::RecordFile::ReadAll((data / "tracking.bin").string());
        EXPECT_TRUE(bytes) << "tracking.bin is gone";
        if (bytes) {
            EXPECT_NO_THROW(
                events = Quorbel::ConvertByteArrayToSerializeObject<std::vector<Quorbel::SDK::TrackingEvent>>(
                    *bytes))
                << "tracking.bin is torn";
        }
        auto queued = [&](const std::string& name) {
            for (const auto& e : events)
                if (e.eventName == name) return true;
            return false;
        };
        EXPECT_TRUE(queued("old_event")) << "an unsent event was lost";
        if (newSave) {
            EXPECT_TRUE(queued("loading_start")) << "the level was won, the start's events are not kept";
        }
        if (fs::exists(data / "save.bin")) {
            auto bytes = *Engine::RecordFile::ReadAll((data / "save.bin").string());
            EXPECT_NO_THROW(Quorbel::ConvertByteArrayToSerializeObject<Quorbel::GameConfig>(bytes))
                << "save.bin is torn";
        }
        return newSave;
    }

    fs::path root, data;
    std::string script, oldSave, oldPrefs, oldTracking;
};

TEST_F(KillTest, KilledAtRandomMomentsTheFilesStayWholeAndTheNextStartIsClean) {
    // How long a whole session takes here: the kills fall anywhere inside it. The shortest of three runs, so
    // that one slow start on a busy machine does not stretch every kill's wait (and the test past its time).
    double session = 0;
    for (int run = 0; run < 3; ++run) {
        SeedOldFiles();
        auto start = Clock::now();
        pid_t pid = Spawn(PlayArgs(SESSION_SECONDS));
        ASSERT_GT(pid, 0);
        ASSERT_EQ(Wait(pid), 0);
        const double took = std::chrono::duration<double>(Clock::now() - start).count();
        session = run == 0 ? took : std::min(session, took);
        ASSERT_NE(Read(data / "game.bin"), oldSave)
            << "the session never saved a won level: the test tests nothing";
        ASSERT_TRUE(fs::exists(data / "save.bin"));
    }

    std::mt19937 random(20261225);
    std::uniform_real_distribution<double> moment(0.0, session * 1.1);
    const auto deadline = Clock::now() + std::chrono::duration<double>(TIME_LIMIT_SECONDS);
    int newSaves = 0, rounds = 0;
    for (; rounds < KILLS && Clock::now() < deadline; ++rounds) {
        SeedOldFiles();
        pid_t game = Spawn(PlayArgs(SESSION_SECONDS));
        ASSERT_GT(game, 0);
        std::this_thread::sleep_for(std::chrono::duration<double>(moment(random)));
        ::kill(game, SIGKILL);
        Wait(game);
        newSaves += ExpectWholeFiles(rounds) ? 1 : 0;

        // The next start reads everything without a complaint.
        std::string log = (root / "next-start.txt").string();
        pid_t next = Spawn({"--headless", "--offline", "--data-dir", data.string(), "--frames", "10"}, log);
        ASSERT_GT(next, 0);
        EXPECT_EQ(Wait(next), 0) << "round " << rounds;
        ExpectCoinsOfTheWins(rounds, Wins());
        std::string complaints = Read(log);
        for (const char* word : {"damaged", "Exception", "Cannot", "torn"})
            EXPECT_EQ(complaints.find(word), std::string::npos) << "round " << rounds << ": " << complaints;
        if (HasFailure()) break;
    }
    EXPECT_GE(rounds, 100) << "the time limit cut the test short";
    // Some kills must land after the level was saved, or game.bin was never at risk.
    EXPECT_GE(newSaves, 5);
    std::printf("%d kills in a session of %.3f s, %d after game.bin was rewritten\n", rounds, session,
                newSaves);
}

}  // namespace
