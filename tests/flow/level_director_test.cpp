// The level switch: the order of its steps as the screen sees them, the held activation, the swap of
// controllers and scenes, and the fallback for a level the build lacks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "flow/game_application.h"
#include "flow/level_director.h"
#include "game/base_game.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_fixture.h"

namespace {

// Both the level's callbacks and the stage's hooks append here, so one comparison checks the order
// between them. It outlives a single test, which is why SetUp empties it.
std::vector<std::string> journal;

class DirectedLevel : public BaseGame::BaseGame {
public:
    void BeginGame(bool isRefresh) override {
        // The object carries its scene's name, so an entry such as "begin LevelA" tells which
        // level ran. The suffix " again" records the refresh flag.
        journal.push_back("begin " + gameObject().name() + (isRefresh ? " again" : ""));
    }
    void EndGame(bool isRefresh) override {
        journal.push_back("end " + gameObject().name() + (isRefresh ? " again" : ""));
    }
};

class Stagehand : public Engine::Component {};

}  // namespace

// Registers the component under the type name that the scene files written in SetUp refer to.
QUARTET_COMPONENT(DirectedLevel, "Tests.DirectedLevel", BaseGame::BaseGame);

class LevelDirectorTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        journal.clear();
        namespace fs = std::filesystem;
        fs::path assets = dataDir / "assets";
        fs::create_directories(assets / "Scenes");
        for (const char* name : {"LevelA", "LevelB", LevelDirector::FALLBACK_LEVEL})
            std::ofstream(assets / "Scenes" / (std::string(name) + ".json"))
                << R"({"objects": [{"name": ")" << name
                << R"(", "components": [{"type": "Tests.DirectedLevel"}]}]})";
        // The list of scenes in the build. NoSuchLevel is absent from it, and the fallback test
        // depends on that.
        std::ofstream(assets / "Scenes" / "build.json")
            << R"({"scenes": ["Boot", "LevelA", "LevelB", ")" << LevelDirector::FALLBACK_LEVEL << R"("]})";
        // Destroys the fixture's runtime first; assigning straight away would construct the new
        // one while the old one was still alive.
        runtime.reset();
        Engine::RuntimeOptions o;
        o.assetsPath = assets.string();
        o.persistentDataPath = (dataDir / "data").string();
        runtime = std::make_unique<Engine::Runtime>(o);
        // Boot stays loaded throughout, so the tests count one scene before a level is in and two
        // after, with the level at index 1. The runner drives the switching coroutine across the
        // swaps.
        Engine::SceneManager::CreateScene("Boot");
        runner = Engine::GameObject::Create("Runner")->AddComponent<Stagehand>();
    }

    // A stage whose hooks write to the journal; the swap is held while `hold` is set.
    LevelDirector::Stage JournalStage() {
        LevelDirector::Stage stage;
        stage.loaded = [] { journal.push_back("loaded"); };
        // Captures the fixture rather than the value, so a test can flip hold or ready between
        // steps of a switch already running.
        stage.holdActivation = [this] { return hold; };
        stage.clear = [] {
            journal.push_back("clear");
            return true;
        };
        stage.settled = [] { return true; };
        stage.ready = [this] { return ready; };
        stage.activating = [] { journal.push_back("activating"); };
        stage.begun = [](::BaseGame::BaseGame*, bool isRefresh) {
            journal.push_back(isRefresh ? "begun again" : "begun");
        };
        return stage;
    }

    // Prepare has to come first, since the director must already report loading when the coroutine
    // starts. The loop gives up after 60 steps, so a stuck switch fails the journal comparison
    // instead of hanging the test.
    void SwitchTo(const std::string& name) {
        director.Prepare(name);
        ASSERT_TRUE(director.IsLoading());
        runner->StartCoroutine(director.Switching(JournalStage()));
        for (int i = 0; i < 60 && director.IsLoading(); ++i) Step();
        Step();
    }

    LevelDirector director;
    Engine::Ref<Stagehand> runner;
    bool hold = false, ready = true;
};

TEST_F(LevelDirectorTest, ASwitchHoldsTheNewLevelUntilReleasedAndBeginsItOnceReady) {
    // Both gates start closed, then open one at a time, so each stretch of the journal shows what
    // that gate holds back.
    hold = true;
    ready = false;
    director.Reset();
    director.Prepare("LevelA");
    runner->StartCoroutine(director.Switching(JournalStage()));
    Step(10);
    EXPECT_EQ(journal, (std::vector<std::string>{"loaded"})) << "held: the scene is not let in";
    EXPECT_EQ(Engine::SceneManager::sceneCount(), 1);
    EXPECT_EQ(GameApplication::Instance()->GetCurrentGame(), nullptr);
    EXPECT_TRUE(director.IsLoading());

    hold = false;
    Step(10);
    EXPECT_EQ(Engine::SceneManager::sceneCount(), 2);
    ASSERT_NE(GameApplication::Instance()->GetCurrentGame(), nullptr) << "the controller is current at once";
    EXPECT_EQ(journal, (std::vector<std::string>{"loaded", "activating", "clear"}))
        << "not ready: the level waits to begin";
    EXPECT_EQ(director.LevelName(), "LevelA");

    // With everything else done, a single step is enough for the level to begin.
    ready = true;
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"loaded", "activating", "clear", "begin LevelA", "begun"}));
}

TEST_F(LevelDirectorTest, TheNextLevelEndsAndUnloadsTheOldOneAndTheSameLevelAgainIsARefresh) {
    director.Reset();
    SwitchTo("LevelA");
    journal.clear();
    SwitchTo("LevelB");
    // The old level ends only after the stage is cleared, and before the new one begins.
    EXPECT_EQ(journal, (std::vector<std::string>{"loaded", "activating", "clear", "end LevelA",
                                                 "begin LevelB", "begun"}));
    EXPECT_EQ(Engine::SceneManager::sceneCount(), 2) << "the old level's scene is gone";
    EXPECT_EQ(Engine::SceneManager::GetSceneAt(1)->name(), "LevelB");
    EXPECT_EQ(GameApplication::Instance()->GetCurrentGame()->gameObject().name(), "LevelB");

    journal.clear();
    SwitchTo("LevelB");
    // Switching to the level already playing still ends and begins it, with the refresh flag set
    // on both calls and in the begun hook.
    EXPECT_EQ(journal, (std::vector<std::string>{"loaded", "activating", "clear", "end LevelB again",
                                                 "begin LevelB again", "begun again"}));
    EXPECT_EQ(Engine::SceneManager::sceneCount(), 2);
}

TEST_F(LevelDirectorTest, ALevelTheBuildLacksPlaysTheFallbackLevel) {
    // Must exist before the switch, or the message logged during it would be missed.
    Engine::Log::Capture cap;
    director.Reset();
    SwitchTo("NoSuchLevel");
    EXPECT_TRUE(cap.Contains("NoSuchLevel is not in the build"));
    EXPECT_EQ(director.LevelName(), LevelDirector::FALLBACK_LEVEL);
    EXPECT_EQ(journal.back(), "begun");
}
