/*
 * Changes levels in two parts: a load whose activation is held back, then a coroutine that swaps
 * the scenes. Prepare sets loadingLevelName, which makes further Prepare calls return at once
 * until Switching or Reset clears it. Switching waits across many frames, calls the screen's hooks
 * in between, and moves the name into levelName once the old level is gone. The camera work around
 * a level's start goes to the framing member.
 */
#include "flow/level_director.h"

#include "base/logger.h"
#include "flow/game_application.h"
#include "game/base_game.h"
#include "platform/engine/engine.h"
#include "platform/physics2d/physics2d.h"
#include "platform/physics3d/physics.h"

void LevelDirector::Reset() {
    framing.RememberHome();
    // With no level name, the next switch finds no old scene to unload and reports no refresh.
    levelName.clear();
    loadingLevelName.clear();
}

void LevelDirector::Prepare(const std::string& name) {
    if (IsLoading()) return;
    std::string scene = name;
    // Both the application's scene list and the engine must know the name; an empty or unknown one
    // falls back here, before any load starts.
    if (!GameApplication::Instance()->HasScene(name) || !Engine::SceneManager::SceneExists(name)) {
        Quorbel::Logger::Error("The level " + (name.empty() ? std::string("(none)") : name) +
                                   " is not in the build; playing " + FALLBACK_LEVEL,
                               "[LevelDirector]");
        scene = FALLBACK_LEVEL;
    }
    loadingLevelName = scene;
    loading = Engine::SceneManager::LoadSceneAsync(scene, true);
    loading->allowSceneActivation = false;
}

Engine::Co LevelDirector::Switching(Stage stage) {
    // A copy of the pointer, because the fallback branch below calls Prepare again and replaces
    // the member.
    auto op = loading;
    while (!op->isDone() && op->progress() < 0.9f) co_await Engine::NextFrame();
    if (stage.loaded) stage.loaded();
    while (stage.holdActivation && stage.holdActivation()) co_await Engine::NextFrame();
    // Old and new level exist side by side for some frames, so neither world may step until the
    // old scene is unloaded.
    Engine::Physics::SetAutoSimulation(false);
    Engine::Physics2D::SetAutoSimulation(false);
    if (stage.activating) stage.activating();
    op->allowSceneActivation = true;
    while (!op->isDone()) co_await Engine::NextFrame();
    // Compared now, because levelName is overwritten further down.
    const bool isRefresh = levelName == loadingLevelName;
    if (stage.clear && stage.clear())
        while (stage.settled && !stage.settled()) co_await Engine::NextFrame();
    auto* app = GameApplication::Instance();
    if (BaseGame::BaseGame* old = app->GetCurrentGame()) old->EndGame(isRefresh);
    app->SetCurrentGame(nullptr);
    // The old level is the first scene after the start-up scene; the new one was added behind it.
    if (!levelName.empty() && Engine::SceneManager::sceneCount() > 2) {
        Engine::Scene* oldScene = Engine::SceneManager::GetSceneAt(1);
        // Inactive roots take the old level out of play at once, although its unloading may take
        // several frames.
        for (Engine::GameObject* root : oldScene->GetRootGameObjects()) root->SetActive(false);
        co_await Engine::NextFrame();
        auto unload = Engine::SceneManager::UnloadSceneAsync(oldScene);
        while (!unload->isDone()) co_await Engine::NextFrame();
    }
    Engine::Physics::SetAutoSimulation(true);
    Engine::Physics2D::SetAutoSimulation(true);
    levelName = loadingLevelName;
    // This reopens Prepare, which the fallback below depends on.
    loadingLevelName.clear();
    Engine::Ref<BaseGame::BaseGame> controller;
    if (Engine::Scene* scene = op->scene())
        for (Engine::GameObject* root : scene->GetRootGameObjects())
            if (auto* c = root->GetComponentInChildren<BaseGame::BaseGame>()) {
                controller = c;
                break;
            }
    // A level its controller cannot play counts as missing: the fallback level is played instead.
    if (controller && levelName != FALLBACK_LEVEL)
        if (std::string why = controller->Unplayable(); !why.empty()) {
            Quorbel::Logger::Error(
                "The level " + levelName + " cannot be played (" + why + "); playing " + FALLBACK_LEVEL,
                "[LevelDirector]");
            // The rejected level is now levelName, so the nested switch unloads it like any old
            // level. It never became the current game, so its EndGame is not called. The nested
            // run repeats the stage's hooks and makes the only call to begun; it cannot recurse
            // again, since levelName is then the fallback.
            Prepare(FALLBACK_LEVEL);
            co_await Switching(stage);
            co_return;
        }
    app->SetCurrentGame(controller.get());
    while (stage.ready && !stage.ready()) co_await Engine::NextFrame();
    if (controller) {
        // The order matters: the level begins from the home pose and may frame the camera itself,
        // and Fit then takes the resulting pose as its starting point.
        framing.RestoreHome();
        controller->BeginGame(isRefresh);
        if (const Engine::RectTransform* band = stage.band ? stage.band() : nullptr)
            framing.Fit(*controller, *band, stage.margin);
    }
    if (stage.begun) stage.begun(controller.get(), isRefresh);
}

void LevelDirector::Follow(const BaseGame::BaseGame& game, const Engine::RectTransform& band, float margin) {
    framing.Follow(game, band, margin);
}
