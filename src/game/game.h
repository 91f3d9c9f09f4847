#pragma once
// The generic controller and item pair that each puzzle kind closes with its own types:
//   class Game : public BaseGame::Game<Game, GameItem> {...};
//   class GameItem : public BaseGame::GameItem<Game, GameItem> {...};
#include <algorithm>
#include <vector>

#include "game/base_game.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_manager.h"

namespace BaseGame {

template <class T, class U>
class Game : public BaseGame {
public:
    bool autoAddItems = true;

    void BeginGame(bool /*isRefresh*/) override {
        runState = RunState::RUNNING;
        if (autoAddItems)
            for (U* item : Engine::FindObjectsOfType<U>()) AddObject(item);
    }
    void EndGame(bool /*isRefresh*/) override {}

    // The per-frame sweep: deleted items are removed (told EndGame, destroyed), the others updated; the list is
    // compacted in place so that items appended during the sweep stay, after the kept ones.
    void UpdateGame(float dt) override {
        const size_t count = gameItems.size();
        if (count < 1) return;
        size_t keep = 0;
        for (size_t i = 0; i < count; ++i) {
            Engine::Ref<U> ref = gameItems[i];
            U* item = ref.get();
            if (!item) continue;  // its object was destroyed by someone else
            if (item->IsDeleted()) {
                item->SetGame(nullptr);
                item->EndGame();
                item->Destroy();
            } else {
                item->UpdateGame(dt);
                gameItems[keep++] = ref;
            }
        }
        if (keep < count) gameItems.erase(gameItems.begin() + keep, gameItems.begin() + count);
    }
    void PhysicsStepGame(float dt) override {
        const size_t count = gameItems.size();
        for (size_t i = 0; i < count && i < gameItems.size(); ++i)
            if (U* item = gameItems[i].get(); item && !item->IsDeleted()) item->PhysicsStepGame(dt);
    }
    void PostUpdateGame(float dt) override {
        const size_t count = gameItems.size();
        for (size_t i = 0; i < count && i < gameItems.size(); ++i)
            if (U* item = gameItems[i].get(); item && !item->IsDeleted()) item->PostUpdateGame(dt);
    }

    void AddObject(U* item) {
        if (!item) return;
        item->SetGame(static_cast<T*>(this));
        item->BeginGame();
        for (auto& r : gameItems)
            if (r.get() == item) return;
        gameItems.emplace_back(item);
    }
    void RemoveObject(U* item) {
        if (!item) return;
        item->SetGame(nullptr);
        gameItems.erase(std::remove_if(gameItems.begin(), gameItems.end(), [&](auto& r) { return r.get() == item; }),
                        gameItems.end());
    }
    const std::vector<Engine::Ref<U>>& Items() const { return gameItems; }

protected:
    void Cleanup() override {
        for (size_t i = 0; i < gameItems.size(); ++i)
            if (U* item = gameItems[i].get(); item && item->IsDeleted()) item->Destroy();
    }
    void Awake() override { gameItems.clear(); }
    void OnDestroy() override { gameItems.clear(); }

    std::vector<Engine::Ref<U>> gameItems;
};

template <class T, class U>
class GameItem : public BaseGameItem {
public:
    virtual void BeginGame() { isDeleted = false; }
    virtual void EndGame() {}
    virtual void UpdateGame(float /*dt*/) {}
    virtual void PhysicsStepGame(float /*dt*/) {}
    virtual void PostUpdateGame(float /*dt*/) {}

    void SetGame(T* g) { game = g; }
    void Delete() { isDeleted = true; }
    bool IsDeleted() const { return isDeleted; }
    // Destroys the item's whole object, but only once it is marked deleted.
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
    // With no controller the level counts as ended.
    bool HasEnd() const {
        T* g = game.get();
        return g ? g->HasEnd() : true;
    }

    Engine::Ref<T> game;
    bool isDeleted = false;
};

}  // namespace BaseGame
