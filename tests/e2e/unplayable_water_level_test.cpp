// A level that cannot be played counts as missing: the game says why in one line (the scene file and the
// field) and plays the first level instead.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "e2e/game_fixture.h"
#include "flow/game_application.h"
#include "platform/console/console.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "ui/gift_view.h"
#include "ui/result_view.h"
#include "ui/ui_manager.h"

namespace fs = std::filesystem;
using Kind = GameView::LevelNotice::Kind;

namespace {

// Replaces the runtime that GameTest sets up with one reading a scratch asset tree, so the test
// can drive the game in process through the fixture's helpers.
class UnplayableWaterLevel : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The shipped assets, with one water-pipe level damaged: every hose's reach 0.
        fs::path shipped = fs::path(QUARTET_SOURCE_DIR) / "assets";
        scratch = fs::temp_directory_path() / ("quartet-unplayable-" + std::to_string(::getpid()));
        fs::remove_all(scratch);
        fs::create_directories(scratch / "Scenes");
        for (const auto& e : fs::directory_iterator(shipped))
            if (e.path().filename() != "Scenes")
                fs::create_directory_symlink(e.path(), scratch / e.path().filename());
        // Scenes is a real directory of links, so one file in it can be replaced. WaterPipe_1.json
        // must not be linked, or the write below would go through to the shipped file.
        for (const auto& f : fs::directory_iterator(shipped / "Scenes"))
            if (f.path().filename() != "WaterPipe_1.json")
                fs::create_symlink(f.path(), scratch / "Scenes" / f.path().filename());
        std::ifstream in(shipped / "Scenes" / "WaterPipe_1.json");
        nlohmann::json scene = nlohmann::json::parse(in);
        // A std::function, since the lambda has to call itself by name to reach objects nested at
        // any depth.
        std::function<void(nlohmann::json&)> damage = [&](nlohmann::json& n) {
            if (n.is_object() && n.contains("components"))
                for (auto& c : n["components"])
                    if (c.value("type", "") == "WaterPipeGame.Loxo") c["fields"]["MAX_LENGTH"] = 0;
            // Without this test the recursion would not end: items() on a plain number or string
            // yields that same value once more.
            if (n.is_structured())
                for (auto& [k, v] : n.items()) damage(v);
        };
        damage(scene);
        std::ofstream(scratch / "Scenes" / "WaterPipe_1.json") << scene.dump();
        // Reset first, so the old runtime is gone before the new one is built; assigning alone
        // would have both alive for a moment on the same data directory.
        runtime.reset();
        Engine::RuntimeOptions o;
        o.persistentDataPath = dataDir.string();
        o.assetsPath = scratch.string();
        runtime = std::make_unique<Engine::Runtime>(o);
    }
    void TearDown() override {
        GameTest::TearDown();
        // Removes the links themselves, not the shipped assets they point to.
        fs::remove_all(scratch);
    }
    fs::path scratch;
};

TEST_F(UnplayableWaterLevel, IsRefusedInOneLineAndTheFirstLevelPlaysInstead) {
    BootGame();
    ASSERT_TRUE(WaitFor(Kind::BEGIN));
    GameApplication* app = GameApplication::Instance();
    app->EnableDebugMode();
    Engine::Console* terminal = app->GetTerminal();
    ASSERT_NE(terminal, nullptr);
    // Capturing starts before the command runs, so the counts below cover the whole jump.
    Engine::Log::Capture log;
    // Booting has already left a BEGIN notice; only one that arrives after this point shows that
    // the jump has led to a level.
    const size_t before = notices.size();
    ASSERT_TRUE(terminal->RunCommandLine("goto WaterPipe_1"));
    // The jump ends the level played now as won; past its result view (and debug mode's gift) the next
    // begins.
    bool began = RunUntil(
        [&] {
            if (notices.size() > before && notices.back().kind == Kind::BEGIN) return true;
            // The condition also drives the game: each poll taps at most one button, and only once
            // the UI is ready. Next is left alone until it is interactable and the payout is over.
            if (!UI()->IsReady()) return false;
            if (UI()->GetActiveView<GiftView>(UILayer::FOREGROUND)) {
                Tap("NoThanks");
            } else if (auto* r = UI()->GetActiveView<ResultView>(UILayer::FOREGROUND);
                       r && r->nextButton && r->nextButton->interactable && !r->InPayout()) {
                Tap("Next");
            }
            return false;
        },
        30);
    ASSERT_TRUE(began);
    EXPECT_EQ(View()->LevelName(), GameView::FALLBACK_LEVEL);
    // Exactly one match each: zero would mean a silent refusal, two a repeated message. Scene
    // file, field with its value, and substitute level are counted separately, so a failure shows
    // which part is off.
    EXPECT_EQ(log.Count("Scenes/WaterPipe_1.json: "), 1);
    EXPECT_EQ(log.Count("WaterPipeGame.Loxo.MAX_LENGTH: 0"), 1);
    EXPECT_EQ(log.Count(std::string("playing ") + GameView::FALLBACK_LEVEL), 1);
}

}  // namespace
