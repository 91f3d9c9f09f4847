#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_fixture.h"

using namespace Engine;

namespace {
std::vector<std::string> events;

class TestItem;
class TestGame : public BaseGame::Game<TestGame, TestItem> {
public:
    int cleanups = 0;
    using Game::gameItems;

protected:
    void Cleanup() override {
        ++cleanups;
        Game::Cleanup();
    }
};

class TestItem : public BaseGame::GameItem<TestGame, TestItem> {
public:
    std::string tag;
    int updates = 0;
    std::function<void(TestItem&)> onUpdate;
    void Serialize(Fields& f) override { f("tag", tag); }
    void EndGame() override { events.push_back(tag + ".EndGame"); }
    void UpdateGame(float) override {
        ++updates;
        if (onUpdate) onUpdate(*this);
    }
    void OnDestroy() override { events.push_back(tag + ".destroyed"); }
    using GameItem::HasEnd;
    using GameItem::SetLose;
    using GameItem::SetWin;
};
}  // namespace
QUARTET_COMPONENT(TestGame, "Tests.TestGame", BaseGame::BaseGame);
QUARTET_COMPONENT(TestItem, "Tests.TestItem", BaseGame::BaseGameItem);

class GameLifecycleTest : public EngineTest {
protected:
    TestGame* game = nullptr;
    std::vector<TestItem*> items;
    void Build(int n, bool autoAdd = true) {
        events.clear();
        std::string objs = R"({"name": "Controller", "components": [{"type": "Tests.TestGame"}]})";
        for (int i = 1; i <= n; ++i)
            objs += R"(, {"name": "I)" + std::to_string(i) + R"(", "components": [{"type": "Tests.TestItem", "fields": {"tag": ")" +
                    std::to_string(i) + R"("}}]})";
        Load(R"({"objects": [)" + objs + "]}");
        game = FindObjectOfType<TestGame>();
        items = FindObjectsOfType<TestItem>();
        game->autoAddItems = autoAdd;
        Step();  // first frame: IDLE
    }
    std::vector<std::string> Tags() {
        std::vector<std::string> t;
        for (auto& r : game->gameItems) t.push_back(r ? r->tag : "?");
        return t;
    }
};

TEST_F(GameLifecycleTest, StartsIdleAndOnlyRunsWhileRunning) {
    Build(1);
    EXPECT_EQ(game->GetRunState(), BaseGame::RunState::IDLE);
    EXPECT_FALSE(game->HasEnd());
    Step(2);
    EXPECT_EQ(items[0]->updates, 0);
    game->BeginGame(false);
    EXPECT_EQ(game->GetRunState(), BaseGame::RunState::RUNNING);
    EXPECT_FALSE(game->HasEnd());
    Step(2);
    EXPECT_EQ(items[0]->updates, 2);
}

TEST_F(GameLifecycleTest, TheFirstOutcomeWinsAndCleansUpOnce) {
    Build(2);
    game->BeginGame(false);
    items[0]->SetWin();
    items[1]->SetLose();
    game->SetLose();
    EXPECT_TRUE(game->HasWon());
    EXPECT_TRUE(game->HasEnd());
    EXPECT_EQ(game->cleanups, 1);
    // Ended: no more updates.
    int before = items[0]->updates;
    Step();
    EXPECT_EQ(items[0]->updates, before);
}

TEST_F(GameLifecycleTest, TheSweepRemovesDeletedItemsInPlace) {
    Build(5);
    game->BeginGame(false);
    ASSERT_EQ(Tags(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    items[1]->Delete();
    items[3]->Delete();
    events.clear();
    Step();
    EXPECT_EQ(Tags(), (std::vector<std::string>{"1", "3", "5"}));
    EXPECT_EQ(events, (std::vector<std::string>{"2.EndGame", "4.EndGame", "2.destroyed", "4.destroyed"}));
    EXPECT_EQ(items[0]->updates, 1);
    EXPECT_EQ(items[2]->updates, 1);
    EXPECT_EQ(items[4]->updates, 1);
}

TEST_F(GameLifecycleTest, AnItemAddedDuringTheSweepWaitsAFrameAndStays) {
    Build(1);
    game->BeginGame(false);
    TestItem* spawned = nullptr;
    items[0]->onUpdate = [&](TestItem& self) {
        if (spawned) return;
        spawned = GameObject::Create("S")->AddComponent<TestItem>();
        spawned->tag = "s";
        game->AddObject(spawned);
        (void)self;
    };
    Step();
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->updates, 0);
    EXPECT_EQ(Tags(), (std::vector<std::string>{"1", "s"}));
    Step();
    EXPECT_EQ(spawned->updates, 1);
}

TEST_F(GameLifecycleTest, ReAddingClearsADeletionWithoutASecondEntry) {
    Build(1);
    game->BeginGame(false);
    items[0]->Delete();
    game->AddObject(items[0]);
    EXPECT_FALSE(items[0]->IsDeleted());
    EXPECT_EQ(game->gameItems.size(), 1u);
    game->RemoveObject(items[0]);
    EXPECT_TRUE(game->gameItems.empty());
    EXPECT_TRUE(items[0]->HasEnd());  // no controller: counts as ended
    items[0]->SetWin();               // and does nothing
    EXPECT_FALSE(game->HasEnd());
}

TEST_F(GameLifecycleTest, WithoutAutoAddNothingIsRegistered) {
    Build(3, /*autoAdd=*/false);
    game->BeginGame(false);
    EXPECT_TRUE(game->gameItems.empty());
}

TEST_F(GameLifecycleTest, CleanupDestroysItemsStillMarkedDeleted) {
    Build(2);
    game->BeginGame(false);
    items[0]->Delete();
    game->SetWin();
    Step();
    EXPECT_EQ(FindObjectsOfType<TestItem>().size(), 1u);
}
