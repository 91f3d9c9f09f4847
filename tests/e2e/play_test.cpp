#include <gtest/gtest.h>

#include <filesystem>

#include "app/level_chain.h"
#include "core/game_application.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_fixture.h"
#include "platform/input/input_script.h"
#include "platform/net/service_hooks.h"
#include "platform/phone/phone_services.h"

using namespace Engine;

// The whole game, headless and offline: the boot scene, the level list from the shipped configuration, and the
// first level played by its recorded solution. A win is saved and the next level follows.
class PlayTest : public EngineTest {};

TEST_F(PlayTest, WinningTheFirstLevelSavesProgressAndLoadsTheNext) {
    Phone::PhoneSettings phone;
    phone.offline = true;
    phone.headless = true;
    phone.dataPath = dataDir.string();
    Phone::Configure(phone);
    InstallServiceHooks(*runtime);

    ASSERT_NE(SceneManager::LoadScene("Boot"), nullptr);
    auto* chain = GameObject::Create("LevelChain")->AddComponent<Quartet::LevelChain>();
    chain->endPause = 0.5f;
    ASSERT_TRUE(runtime->RunUntil([&] { return SceneManager::GetSceneByName("PullThePin_1") != nullptr; }, 120));
    Step(2);  // the level has begun

    InputScript script;
    std::string error;
    ASSERT_TRUE(InputScript::Load(Application::assetsPath() + "/Levels/PullThePin_1.solution.json", script, &error))
        << error;
    ScriptPlayer player(std::move(script));
    ASSERT_TRUE(runtime->RunUntil([&] { return chain->levelsWon() == 1; }, 60 * 30));
    EXPECT_TRUE(runtime->RunUntil([&] { return SceneManager::GetSceneByName("PullThePin_2") != nullptr; }, 120));
    EXPECT_EQ(SceneManager::GetSceneByName("PullThePin_1"), nullptr);
    EXPECT_EQ(GameApplication::Instance()->GetLevelNumber(), 2);
    EXPECT_TRUE(std::filesystem::exists(GameApplication::SaveFilePath()));
}
