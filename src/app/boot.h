#pragma once
// The start-up component of the Boot scene, the program's entry point.
//
// At creation it checks that the GameInfo asset is set and starts the ad-analytics, attribution and tracking
// clients. On its first frame it runs the loading sequence:
//   "loading_start" → splash on OVERLAY → device identity → localization and cross-promotion defaults →
//   online: user identifier, version check, configuration chain / offline: saved or shipped configuration →
//   at least 3 s of splash → game view on FOREGROUND (the first level loads) → splash popped →
//   BUILD_NUMBER stored, "loading_end" → the level may begin, music → ad mediation, then the banner.
// Every configuration that arrives (now or later) is applied here. After start-up, regaining focus with
// network asks again for the user identifier, the newest build and, if none came online yet, the
// configuration.
//
// Boot holds the sequence and its steps; BootExt fills the steps with this game's work (save file, level
// list, game view).
#include <string>

#include "base/singleton.h"

namespace Quorbel {
class GameInfo;
struct GameConfig;
}  // namespace Quorbel
class GameView;

class Boot : public Quorbel::Utilities::SingletonPersistent<Boot> {
public:
    static constexpr const char* MISSING_GAME_INFO = "Please add your GameInfo object to run the game";
    static constexpr float MIN_SPLASH_SECONDS = 3.0f;

    // The game binary turns this on before it loads the start-up scene. Tools and tests that load the scene
    // only for its services (sound, localization, the view stack) leave it off: then no sequence runs.
    static inline bool runLoadingSequence = false;

    Quorbel::GameInfo* gameInfo = nullptr;
    bool ForceTestOfflineData = false;

    void Serialize(Engine::Fields& f) override;
    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;

    bool IsInternetConnected() const { return isInternetConnected; }
    bool IsBootLoaded() const { return isBootLoaded; }
    // The one fatal error: GameInfo missing; nothing started.
    bool HasFatalError() const { return fatal; }

    virtual Engine::Co StartLoadingGame(std::string splashScreenPath);
    virtual void OnGameConfigResponse(const Quorbel::GameConfig& config);
    virtual Engine::Co PushGameView();
    virtual void OnStartBooting();
    virtual void OnEndBooting();

    void OnQBUIDCallback(const std::string& qbuid);
    void OnInternetConnectionResponse(bool isConnected);

protected:
    bool isInternetConnected = false;
    bool isBootLoaded = false;
    bool fatal = false;

private:
    Engine::Co FirstFrame();
    Engine::Co WaitingForAds();
};

class BootExt : public Boot {
public:
    // Plays only this level (a developer's run): the configuration's list is replaced by it and wins are
    // not recorded in the save file. Empty: the configured levels.
    std::string playOnlyLevel;

    void Serialize(Engine::Fields& f) override;
    void OnGameConfigResponse(const Quorbel::GameConfig& config) override;
    Engine::Co PushGameView() override;
    void OnStartBooting() override;
    void OnEndBooting() override;

    GameView* GetGameView() const;
    bool IsConfigLoaded() const { return isConfigLoaded; }

private:
    Engine::Ref<GameView> gameView;
    bool isConfigLoaded = false;
};
