// One boot of the real game binary against the local backend on a free loopback port, paced to the wall
// clock (--realtime) so that the server's replies arrive in game time. The backend's database must show every
// request of a start-up and a first win; a second launch against a failing backend keeps the configuration
// saved online.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "app/boot.h"
#include "backend/dev_backend_process.h"
#include "backend/kit_fixture.h"
#include "e2e/game_fixture.h"
#include "platform/phone/phone_services.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the game headless and returns what it printed on standard output.
std::string RunGame(const std::string& backend, const fs::path& data, float seconds) {
    std::string cmd = std::string(QUARTET_BINARY_DIR) + "/quartet --headless --realtime --backend " +
                      backend + " --data-dir " + data.string() + " --seconds " + std::to_string(seconds) +
                      " --script " + QUARTET_SOURCE_DIR +
                      "/assets/Levels/PullThePin_1.solution.json 2>/dev/null";
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        ::pclose(p);
    }
    return out;
}

class OnlineBootTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        root = fs::temp_directory_path() / ("quartet-online-" + std::to_string(::getpid()));
        fs::remove_all(root);
        // The shipped backend configuration, with push registration due after the first win.
        fs::create_directories(root);
        fs::copy(fs::path(QUARTET_SOURCE_DIR) / "tools/devbackend/config", root / "config");
        auto config = nlohmann::json::parse(ReadAll(root / "config/game_config.json"));
        config["pushNotificationMinLevel"] = 1;
        std::ofstream(root / "config/game_config.json") << config.dump(1);
    }
    void TearDown() override {
        fs::remove_all(root);
        KitTest::TearDown();
    }
    fs::path root;
};

}  // namespace

TEST_F(OnlineBootTest, OneBootReachesEveryEndpointAndAFailingBackendKeepsTheSavedConfiguration) {
    const fs::path data = root / "data";
    {
        TestSupport::DevBackendProcess backend({"--config-dir", (root / "config").string()});
        std::string out = RunGame(backend.baseUrl(), data, 14);
        EXPECT_NE(out.find("LEVEL 1 PullThePin_1 BEGIN"), std::string::npos) << out;
        EXPECT_NE(out.find("LEVEL 1 PullThePin_1 WIN"), std::string::npos) << out;

        nlohmann::json dump = Dump(backend);
        const auto& hits = dump["hits"];
        for (const char* endpoint : {"player/auth", "rc/config", "config", "tracking/event", "rc/build",
                                     "player/push/registration", "player/promo/fetch/v2"})
            EXPECT_GE(hits.value(endpoint, 0), 1) << endpoint;
        EXPECT_EQ(dump["devices"].size(), 1u);
        EXPECT_EQ(dump["push_registrations"].size(), 1u);
        std::vector<std::string> names;
        for (const auto& e : dump["events"]) names.push_back(e.value("event_name", ""));
        auto at = [&](const std::string& n) {
            return std::find(names.begin(), names.end(), n) - names.begin();
        };
        ASSERT_LT(at("loading_start"), static_cast<long>(names.size()));
        ASSERT_LT(at("loading_end"), static_cast<long>(names.size()));
        EXPECT_LT(at("loading_start"), at("loading_end"));
        for (const auto& e : dump["events"]) EXPECT_FALSE(e.value("qbuid", "").empty());
    }
    const std::string saved = ReadAll(data / "save.bin");
    ASSERT_FALSE(saved.empty()) << "the online configuration is saved";
    {
        TestSupport::DevBackendProcess failing({"--config-dir", (root / "config").string(), "--fault",
                                                "rc/config=fail", "--fault", "config=fail"});
        std::string out = RunGame(failing.baseUrl(), data, 6);
        EXPECT_NE(out.find("BEGIN"), std::string::npos) << "the game goes on: " << out;
    }
    EXPECT_EQ(ReadAll(data / "save.bin"), saved) << "a failing backend keeps the saved configuration";
}

// In process: a start without network plays offline and asks nothing; regaining focus with the network back
// asks for the user identifier, the newest build and the configuration.
class FocusRegainTest : public GameTest {
protected:
    using Kind = GameView::LevelNotice::Kind;
    // The backend's stored state, read as the kit's tests read it.
    struct Backend : KitTest {
        using KitTest::Dump;
    };
};

TEST_F(FocusRegainTest, RegainingFocusOnlineFetchesWhatAnOfflineStartMissed) {
    TestSupport::DevBackendProcess backend;
    BootGame(backend.baseUrl(), false);
    auto paced = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            runtime->Step();
        }
    };
    // Focus regained before start-up has finished changes nothing.
    runtime->SetFocused(false);
    runtime->SetFocused(true);
    ASSERT_TRUE(WaitFor(Kind::BEGIN));
    paced(1);
    auto hits = Backend::Dump(backend)["hits"];
    EXPECT_EQ(hits.value("player/auth", 0), 0);
    EXPECT_EQ(hits.value("rc/config", 0), 0);

    Engine::Phone::OverrideReachability(true);
    runtime->SetFocused(false);
    runtime->SetFocused(true);
    paced(4);
    hits = Backend::Dump(backend)["hits"];
    EXPECT_EQ(hits.value("player/auth", 0), 1);
    EXPECT_EQ(hits.value("rc/build", 0), 1);
    EXPECT_EQ(hits.value("rc/config", 0), 1);
    EXPECT_TRUE(Boot()->IsInternetConnected());
}
