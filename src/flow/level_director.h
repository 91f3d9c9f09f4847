#pragma once
// The level switch: takes a level name from the progression to a running level controller.
//
// It loads the next level scene additively next to the start-up scene (one load at a time, activation held
// at 0.9), lets it in while both physics worlds are paused, ends the old level's controller and unloads its
// scene, finds the new scene's controller, makes it the current game, begins it once the start-up sequence
// is ready and frames its board inside the band the screen leaves free.
//
// The director knows no screen. The screen that shows the levels (the game view) hands it a Stage for each
// switch: hooks it calls at the steps where the screen has something to show or to wait for.
//
//   director.Prepare(app->GetLevelName());
//   if (director.IsLoading()) StartCoroutine(director.Switching(stage));
#include <functional>
#include <memory>
#include <string>

#include "flow/level_framing.h"
#include "platform/engine/coroutine.h"

namespace Engine {
class AsyncOperation;
class RectTransform;
}  // namespace Engine
namespace BaseGame {
class BaseGame;
}

class LevelDirector {
public:
    // Played when the configured level is not in the build.
    static constexpr const char* FALLBACK_LEVEL = "PullThePin_1";

    // What the screen does at the steps of one switch; every hook may be empty.
    struct Stage {
        // The next scene is loaded up to its activation; the swap waits while `holdActivation` says so.
        std::function<void()> loaded;
        std::function<bool()> holdActivation;
        // Both physics worlds are paused and the new scene is about to be let in.
        std::function<void()> activating;
        // The new scene is in; before the old level ends the screen clears what covered the swap and says
        // whether it did, and then the director waits until `settled`.
        std::function<bool()> clear;
        std::function<bool()> settled;
        // False until the start-up sequence has finished; the new level begins only then.
        std::function<bool()> ready;
        // The rectangle the board is fitted inside, and the margin kept free along it.
        std::function<const Engine::RectTransform*()> band;
        float margin = 0;
        // The switch is over: the controller (or null) has begun; `isRefresh` when the same level came again.
        std::function<void(BaseGame::BaseGame* controller, bool isRefresh)> begun;
    };

    // Forgets the levels of an earlier run and remembers the start-up camera's pose as home.
    void Reset();
    // Starts loading `levelName` (or the fallback level when the build lacks it), activation held. Does
    // nothing while a load is under way.
    void Prepare(const std::string& levelName);
    // The switch to the level Prepare loads; run it as a coroutine of the screen's component.
    Engine::Co Switching(Stage stage);
    // Keeps the running level's board inside `band` (call every frame while it plays).
    void Follow(const BaseGame::BaseGame& game, const Engine::RectTransform& band, float margin);

    bool IsLoading() const { return !loadingLevelName.empty(); }
    // The level now shown (empty before the first).
    const std::string& LevelName() const { return levelName; }

private:
    std::string levelName, loadingLevelName;
    std::shared_ptr<Engine::AsyncOperation> loading;
    LevelFraming framing;
};
