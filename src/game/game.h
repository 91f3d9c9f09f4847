#pragma once
// The generic controller and item pair that each puzzle kind closes with its own types:
//   class Game : public BaseGame::Game<Game, GameItem> { ... };
//   class GameItem : public BaseGame::GameItem<Game, GameItem> { ... };
#include <algorithm>
#include <vector>

#include "game/base_game.h"
#include "platform/engine/fields.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_manager.h"

namespace BaseGame {

template <class T, class U>
class Game : public BaseGame {
public:
    bool autoAddItems = true;

    // A controller that declares more fields calls this first.
    void Serialize(Engine::Fields& f) override { f("autoAddItems", autoAddItems); }

    // RUNNING, then (with autoAddItems) every active item of type U in the loaded scenes, in search order.
    void BeginGame(bool isRefresh) override {
        (void)isRefresh;
        runState = RunState::RUNNING;
        if (!autoAddItems) return;
        for (U* item : Engine::FindObjectsOfType<U>()) AddObject(item);
    }
    void EndGame(bool) override {}

    // The sweep: deleted items are told the level ended for them and destroyed, the rest are updated, and the
    // list is compacted in place. Items appended during the sweep stay, un-updated this frame.
    void UpdateGame(float dt) override {
        size_t count = gameItems.size();
        if (count < 1) return;
        sweeping_ = true;
        size_t keep = 0;
        for (size_t i = 0; i < count; ++i) {
            U* item = gameItems[i].get();
            if (!item) continue;  // destroyed from outside, or removed during this sweep
            if (item->IsDeleted()) {
                item->SetGame(nullptr);
                item->EndGame();
                item->Destroy();
            } else {
                item->UpdateGame(dt);
                gameItems[keep++] = gameItems[i];
            }
        }
        sweeping_ = false;
        if (keep < count) gameItems.erase(gameItems.begin() + keep, gameItems.begin() + count);
        // Entries removed while the sweep ran past them.
        std::erase_if(gameItems, [](const Engine::Ref<U>& r) { return !r; });
    }
    void PhysicsStepGame(float dt) override {
        size_t count = gameItems.size();
        for (size_t i = 0; i < count && i < gameItems.size(); ++i)
            if (U* item = gameItems[i].get(); item && !item->IsDeleted()) item->PhysicsStepGame(dt);
    }
    void PostUpdateGame(float dt) override {
        size_t count = gameItems.size();
        for (size_t i = 0; i < count && i < gameItems.size(); ++i)
            if (U* item = gameItems[i].get(); item && !item->IsDeleted()) item->PostUpdateGame(dt);
    }

    // Registers an item (again): it is told its controller and begun; it is listed once.
    void AddObject(U* item) {
        if (!item) return;
        item->SetGame(static_cast<T*>(this));
        item->BeginGame();
        for (auto& r : gameItems)
            if (r.get() == item) return;
        gameItems.emplace_back(item);
    }
    // Unregisters an item without ending or destroying it. Safe during the sweep (the entry is dropped
    // there).
    void RemoveObject(U* item) {
        if (!item) return;
        item->SetGame(nullptr);
        for (size_t i = 0; i < gameItems.size(); ++i)
            if (gameItems[i].get() == item) {
                if (sweeping_)
                    gameItems[i].reset();
                else
                    gameItems.erase(gameItems.begin() + i);
                return;
            }
    }

    const std::vector<Engine::Ref<U>>& Items() const { return gameItems; }

    // Creation and destruction; a controller that overrides them calls these first.
    void Awake() override { gameItems.clear(); }
    void OnDestroy() override { gameItems.clear(); }

protected:
    // Items deleted when the level ends are destroyed at once; the list keeps its entries.
    void Cleanup() override {
        for (size_t i = 0; i < gameItems.size(); ++i)
            if (U* item = gameItems[i].get(); item && item->IsDeleted()) item->Destroy();
    }

    std::vector<Engine::Ref<U>> gameItems;

private:
    bool sweeping_ = false;
};

template <class T, class U>
class GameItem : public BaseGameItem {
public:
    void SetGame(T* g) { game = g; }
    virtual void BeginGame() { isDeleted = false; }
    virtual void EndGame() {}
    virtual void UpdateGame(float) {}
    virtual void PhysicsStepGame(float) {}
    virtual void PostUpdateGame(float) {}

    // Marks the item for removal at its controller's next sweep.
    void Delete() { isDeleted = true; }
    bool IsDeleted() const { return isDeleted; }
    // Destroys the item's whole object, only when it was marked deleted.
    void Destroy() {
        if (isDeleted) Engine::Destroy(&gameObject());
    }

protected:
    void SetWin() {
        if (T* g = game.get()) g->SetWin();
    }
    void SetLose() {
        if (T* g = game.get()) g->SetLose();
    }
    // An item without a controller reports the level as ended.
    bool HasEnd() const {
        T* g = game.get();
        return g ? g->HasEnd() : true;
    }

    Engine::Ref<T> game;
    bool isDeleted = false;
};

}  // namespace BaseGame
