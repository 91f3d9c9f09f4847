/*
 * Plays levels one after another in a single coroutine. It gets the list of level names, hands it
 * to the game application, then loops: load the scene, begin the game, wait for its end, pause,
 * end it and unload. The application's level name decides what loads next, and the loop asks it to
 * advance only after a win.
 */
#include "app/level_chain.h"

#include "app/level_host.h"

#include "audio/sound_system.h"
#include "backend/game_config.h"
#include "backend/game_info.h"
#include "backend/remote_config.h"
#include "core/game_application.h"
#include "game/base_game.h"
#include "platform/engine/engine.h"
#include "platform/phone/phone_services.h"

namespace Quartet {

void LevelChain::Start() { StartCoroutine(Run()); }

Engine::Co LevelChain::Run() {
    std::vector<std::string> levels;
    // Online the configuration chain asks the backend; offline it takes the saved or shipped copy.
    auto take = [&](Quorbel::GameConfig config) { levels = config.levelsData; };
    auto* config = Quorbel::SDK::RemoteConfig::Instance();
    if (Engine::Phone::IsInternetReachable())
        co_await config->StartLoadingConfig(Quorbel::GameInfo::Load(), take);
    else
        co_await config->LoadOfflineConfig(take, false);
    if (levels.empty()) {
        Engine::Log::Warning("No level list arrived; playing the first level");
        levels = {"PullThePin_1"};
    }
    auto* app = GameApplication::Instance();
    app->GenerateLevelList(levels);
    app->BeginLevel();
    if (auto* sound = SoundSystem::Instance()) sound->PlayBGM(ExSoundIDs::BGM);

    std::string previous;
    for (;;) {
        current_ = app->GetLevelName();
        // The fallback above keeps the list from being empty, so front() has an element.
        if (current_.empty()) current_ = levels.front();
        auto load = Engine::SceneManager::LoadSceneAsync(current_);
        co_await Engine::WaitUntil([&] { return load->isDone(); });
        Engine::Scene* scene = load->scene();
        // A Ref rather than a plain pointer, because the controller may be destroyed while the
        // coroutine waits; it is tested again after each wait.
        Engine::Ref<BaseGame::BaseGame> game = LevelHost::FindController(scene);
        if (!game) {
            Engine::Log::Error("The level " + current_ + " cannot be played: it has no level controller");
            co_return;
        }
        co_await Engine::NextFrame();  // the level's objects get their first frame
        if (!game) co_return;
        app->SetCurrentGame(game.get());
        // After a loss the same name comes round again, so this is true; on the first pass
        // previous is empty.
        const bool isRefresh = current_ == previous;
        game->BeginGame(isRefresh);
        co_await Engine::WaitUntil([&] { return !game || game->HasEnd(); });
        // Read before the pause, since the controller may be gone after it.
        const bool won = game && game->HasWon();
        co_await Engine::WaitForSeconds(endPause);
        if (game) game->EndGame(isRefresh);
        app->SetCurrentGame(nullptr);
        if (won) {
            ++won_;
            app->NextLevel();
        }
        auto unload = Engine::SceneManager::UnloadSceneAsync(scene);
        co_await Engine::WaitUntil([&] { return unload->isDone(); });
        previous = current_;
    }
}

}  // namespace Quartet

QUARTET_COMPONENT(Quartet::LevelChain, "Quartet.LevelChain", Engine::Component);
