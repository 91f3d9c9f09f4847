// The controller and item contract: run states, the sweep, registration and the calling order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_fixture.h"

namespace GameTest {

// Declared ahead because the two classes name each other as template arguments of their bases.
class Item;
// One log shared by all items, so it shows the order of calls across them. It outlives a single
// test, which is why the fixture's Begin clears it.
std::vector<std::string> calls;

class Controller : public BaseGame::Game<Controller, Item> {
public:
    int cleanups = 0;
    // Writes the state directly, without the cleanup that settling an outcome brings.
    void ForceState(BaseGame::RunState s) { runState = s; }

protected:
    // Counts the call and then passes it on, so the base class still destroys the deleted items.
    void Cleanup() override {
        ++cleanups;
        Game::Cleanup();
    }
};

class Item : public BaseGame::GameItem<Controller, Item> {
public:
    std::string tag;
    // Runs inside this item's own update, which lets a test add, delete or remove items while the
    // controller is in the middle of its sweep.
    std::function<void(Item&)> onUpdate;
    void Serialize(Engine::Fields& f) override { f("tag", tag); }
    void BeginGame() override {
        GameItem::BeginGame();
        calls.push_back(tag + ".begin");
    }
    void EndGame() override { calls.push_back(tag + ".end"); }
    void UpdateGame(float) override {
        calls.push_back(tag + ".update");
        if (onUpdate) onUpdate(*this);
    }
    void PhysicsStepGame(float) override { calls.push_back(tag + ".physics"); }
    void PostUpdateGame(float) override { calls.push_back(tag + ".post"); }
    using GameItem::HasEnd;
    using GameItem::SetLose;
    using GameItem::SetWin;
};

}  // namespace GameTest

QUARTET_COMPONENT(GameTest::Controller, "GameTest.Controller", BaseGame::BaseGame);
QUARTET_COMPONENT(GameTest::Item, "GameTest.Item", BaseGame::BaseGameItem);

namespace {

using GameTest::calls;
using GameTest::Controller;
using GameTest::Item;
using RunState = BaseGame::RunState;

// Builds a scene with one controller and the given number of items as root objects. Level(2) gives
// objects "I1" and "I2" with tags "i1" and "i2"; Level(0) gives the controller alone.
std::string Level(int items, bool autoAdd = true) {
    std::string s =
        R"({"objects": [{"name": "Game", "components": [{"type": "GameTest.Controller", "fields": {"autoAddItems": )" +
        std::string(autoAdd ? "true" : "false") + "}}]}";
    for (int i = 1; i <= items; ++i)
        s += R"(, {"name": "I)" + std::to_string(i) +
             R"(", "components": [{"type": "GameTest.Item", "fields": {"tag": "i)" + std::to_string(i) +
             R"("}}]})";
    return s + "]}";
}

class GameLifecycleTest : public EngineTest {
protected:
    // Runs one frame before looking up the controller and beginning the level. The log is cleared
    // last, so the ".begin" entries of the initial registration do not appear in what the tests
    // compare.
    Controller* Begin(int items, bool autoAdd = true) {
        Load(Level(items, autoAdd));
        Step();
        game = Engine::FindObjectOfType<Controller>();
        game->BeginGame(false);
        calls.clear();
        return game;
    }
    // The index is a position in the controller's current list, counted from 0, so ItemAt(0) is at
    // first "i1". Positions shift once a sweep has removed something, so take the pointers needed
    // later beforehand.
    Item* ItemAt(int i) { return game->Items()[i].get(); }
    // An entry whose object has been destroyed shows as "<dead>", so a stale reference makes a
    // comparison fail instead of being dereferenced.
    std::vector<std::string> Tags() {
        std::vector<std::string> out;
        for (auto& r : game->Items()) out.push_back(r ? r->tag : "<dead>");
        return out;
    }
    Controller* game = nullptr;
};

TEST_F(GameLifecycleTest, HasEndFollowsTheRunState) {
    struct Case {
        RunState state;
        bool hasEnd, won, lost;
    };
    const Case cases[] = {{RunState::IDLE, false, false, false},
                          {RunState::RUNNING, false, false, false},
                          {RunState::WIN, true, true, false},
                          {RunState::LOSE, true, false, true}};
    Load(Level(0));
    Step();
    Controller* g = Engine::FindObjectOfType<Controller>();
    EXPECT_EQ(g->GetRunState(), RunState::IDLE);
    for (const Case& c : cases) {
        g->ForceState(c.state);
        EXPECT_EQ(g->HasEnd(), c.hasEnd) << static_cast<int>(c.state);
        EXPECT_EQ(g->HasWon(), c.won);
        EXPECT_EQ(g->HasLost(), c.lost);
    }
}

TEST_F(GameLifecycleTest, TheFirstOutcomeWinsAndCleansUpOnce) {
    Begin(2);
    // Only marks the item. The cleanup triggered by the win below is what destroys it.
    ItemAt(1)->Delete();
    ItemAt(0)->SetWin();
    ItemAt(0)->SetLose();
    game->SetLose();
    EXPECT_EQ(game->GetRunState(), RunState::WIN);
    EXPECT_EQ(game->cleanups, 1);
    // Lets the deferred destruction finish. After it the second entry is still in the list but its
    // reference tests false.
    Step();
    EXPECT_EQ(game->Items().size(), 2u);  // Cleanup destroys deleted items but leaves the list alone
    EXPECT_FALSE(game->Items()[1]);
    EXPECT_TRUE(game->Items()[0]);

    // Outside RUNNING nothing settles; before BeginGame the controller is IDLE and runs nothing.
    Load(Level(1), "Idle");
    Step();
    auto all = Engine::FindObjectsOfType<Controller>();
    // The first scene's controller still exists, so the search finds two. The last one is expected
    // to be the newly loaded one, and the IDLE check below would fail on the other, which has
    // already won.
    Controller* idle = all.back();
    idle->SetWin();
    EXPECT_EQ(idle->GetRunState(), RunState::IDLE);
    EXPECT_EQ(idle->cleanups, 0);
}

TEST_F(GameLifecycleTest, SweepRemovesDeletedItemsAndKeepsTheOrder) {
    Begin(5);
    ASSERT_EQ(Tags(), (std::vector<std::string>{"i1", "i2", "i3", "i4", "i5"}));
    Item* second = ItemAt(1);
    Item* fourth = ItemAt(3);
    second->Delete();
    fourth->Delete();
    Step();
    EXPECT_EQ(Tags(), (std::vector<std::string>{"i1", "i3", "i5"}));
    std::vector<std::string> updates;
    for (auto& c : calls)
        if (c.find(".update") != std::string::npos || c.find(".end") != std::string::npos)
            updates.push_back(c);
    // A deleted item gets its end call at its own place in the sweep, in place of an update. That
    // is why "i2.end" stands between the updates of i1 and i3.
    EXPECT_EQ(updates, (std::vector<std::string>{"i1.update", "i2.end", "i3.update", "i4.end", "i5.update"}));
    Step();  // the destroyed objects are gone by the end of that frame
    EXPECT_EQ(Engine::FindObjectsOfType<Item>().size(), 3u);
}

TEST_F(GameLifecycleTest, OneFrameRunsPhysicsThenUpdateThenPostUpdateWhileRunning) {
    Begin(2);
    Step();  // 1/60 s: at most one fixed step of 0.02 s
    ASSERT_FALSE(calls.empty());
    // Every physics call comes before the updates, every post-update after them.
    size_t firstUpdate = std::find(calls.begin(), calls.end(), "i1.update") - calls.begin();
    size_t firstPost = std::find(calls.begin(), calls.end(), "i1.post") - calls.begin();
    // A search that finds nothing gives calls.size() as its index, so these checks fail if the
    // update or post-update never ran.
    ASSERT_LT(firstUpdate, calls.size());
    ASSERT_LT(firstPost, calls.size());
    EXPECT_LT(firstUpdate, firstPost);
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].find(".physics") != std::string::npos) {
            EXPECT_LT(i, firstUpdate);
        }
        if (calls[i].find(".post") != std::string::npos) {
            EXPECT_GT(i, firstUpdate);
        }
    }
    game->SetWin();
    // Cleared after the win, so only calls made by the three following frames count.
    calls.clear();
    Step(3);
    EXPECT_TRUE(calls.empty());  // an ended level fans nothing out
}

TEST_F(GameLifecycleTest, ItemsAddedDuringTheSweepStayAndWaitForTheNextFrame) {
    Begin(2);
    Item* spawned = nullptr;
    ItemAt(0)->onUpdate = [&](Item& self) {
        if (spawned) return;
        auto* go = Engine::GameObject::Create("Spawned");
        spawned = go->AddComponent<Item>();
        spawned->tag = "s";
        self.onUpdate = nullptr;
        game->AddObject(spawned);
    };
    ItemAt(1)->Delete();  // the compaction must keep the appended item
    Step();
    // During the sweep the list goes from i1, i2 to i1, i2, s, and then loses i2. The new item
    // must survive that removal and move into its place.
    EXPECT_EQ(Tags(), (std::vector<std::string>{"i1", "s"}));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "s.update"), 0);
    calls.clear();
    Step();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "s.update"), 1);
}

TEST_F(GameLifecycleTest, AnItemDeletedDuringTheSweepGetsNoMoreCallsAndGoesNextFrame) {
    Begin(3);
    // The third item deletes the first, which the sweep has already passed, and then itself.
    ItemAt(2)->onUpdate = [&](Item& self) {
        ItemAt(0)->Delete();
        self.Delete();
        self.onUpdate = nullptr;
    };
    Step();
    // The first and third items are marked during the update pass, so neither may get the
    // post-update of the same frame.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "i1.post"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "i3.post"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "i2.post"), 1);
    // Marking does not shorten the list. Both entries stay until the next frame's sweep.
    EXPECT_EQ(game->Items().size(), 3u);
    calls.clear();
    Step();
    EXPECT_EQ(Tags(), (std::vector<std::string>{"i2"}));
    // Whether a frame holds a physics step depends on how the 1/60 s frames add up against the
    // 0.02 s fixed step, so those entries are left out of the exact comparison.
    std::erase_if(calls, [](const std::string& c) { return c.ends_with(".physics"); });
    EXPECT_EQ(calls, (std::vector<std::string>{"i1.end", "i2.update", "i3.end", "i2.post"}));
}

TEST_F(GameLifecycleTest, RegisteringAgainRebeginsWithoutASecondEntry) {
    Begin(2);
    Item* first = ItemAt(0);
    first->Delete();
    game->AddObject(first);
    EXPECT_FALSE(first->IsDeleted());  // the pending deletion is cleared
    EXPECT_EQ(game->Items().size(), 2u);
    // Registering an item that is already listed runs its BeginGame again, and the single entry
    // shows that no end call was made for the cancelled deletion.
    EXPECT_EQ(calls, (std::vector<std::string>{"i1.begin"}));

    game->RemoveObject(first);
    EXPECT_EQ(Tags(), (std::vector<std::string>{"i2"}));
    EXPECT_TRUE(first->HasEnd());  // without a controller an item reads the level as over
    // With no controller attached this has nothing to settle, so the level keeps running.
    first->SetWin();
    EXPECT_EQ(game->GetRunState(), RunState::RUNNING);
}

TEST_F(GameLifecycleTest, WithoutAutoAddNothingIsRegistered) {
    Begin(3, /*autoAdd=*/false);
    EXPECT_TRUE(game->Items().empty());
    EXPECT_EQ(game->GetRunState(), RunState::RUNNING);
    Item* any = Engine::FindObjectOfType<Item>();
    game->AddObject(any);
    EXPECT_EQ(game->Items().size(), 1u);
    // Adding the item by hand attaches it to the running controller, so it no longer reads the
    // level as over.
    EXPECT_FALSE(any->HasEnd());
}

TEST_F(GameLifecycleTest, RemovingDuringTheSweepAndExternalDestructionAreTolerated) {
    Begin(4);
    Item* third = ItemAt(2);
    // The first item updates before the third is reached, so the third must drop out of the sweep
    // already under way and get no update in either frame.
    ItemAt(0)->onUpdate = [&](Item&) { game->RemoveObject(third); };
    // Destroys the object directly instead of marking the item with Delete, so the controller is
    // left with a dead reference, which the second frame's sweep drops.
    Engine::Destroy(&ItemAt(3)->gameObject());
    Step();  // the fourth object is freed at the end of this frame
    ItemAt(0)->onUpdate = nullptr;
    Step();
    EXPECT_EQ(Tags(), (std::vector<std::string>{"i1", "i2"}));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "i3.update"), 0);
}

TEST_F(GameLifecycleTest, BeginningBeforeTheFirstFrameIsNotUndoneByIt) {
    Load(Level(1));
    Controller* g = Engine::FindObjectOfType<Controller>();
    // Called before any frame has run. The controller's start-up in the first frame must not set
    // the state back to IDLE.
    g->BeginGame(false);
    Step();
    EXPECT_EQ(g->GetRunState(), RunState::RUNNING);
}

}  // namespace
