#pragma once
// The whole game in a headless engine: the real start-up scene with its loading sequence, offline on the
// shipped configuration (or against a given backend), the simulated ad network, and helpers to follow the
// levels, play their recorded scripts and tap buttons by name.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine_fixture.h"
#include "platform/input/input_script.h"
#include "platform/render/render_system.h"
#include "platform/sdk/ad_mediation_sdk.h"
#include "ui/game_view.h"

class BootExt;
class UIManager;

class GameTest : public EngineTest {
protected:
    using Notice = GameView::LevelNotice;

    void SetUp() override;
    void TearDown() override;

    // Loads the start-up scene and lets its sequence run. `backendUrl` empty: offline. With a backend,
    // `reachable` says whether the network is up at start.
    void BootGame(const std::string& backendUrl = "", bool reachable = true);
    // Ends this run and starts a fresh engine on the same data folder (a second launch of the game).
    void Relaunch();
    // Ad network: every unit fills after `loadDelay` seconds, or never.
    void SetAdFill(bool fills, float loadDelay = 0.2f);

    BootExt* Boot() const;
    GameView* View() const;
    UIManager* UI() const;
    // Runs frames until `done` holds or `seconds` of game time passed.
    bool RunUntil(const std::function<bool()>& done, float seconds);
    // Runs frames until the next notice of that kind arrives (after those already seen).
    bool WaitFor(Notice::Kind kind, float seconds = 60);
    // Plays a level's recorded script (NAME.solution.json, NAME.fail.json) from now on.
    void PlayScript(const std::string& file);
    // Taps the centre of the active button of that name, as a finger would.
    void Tap(const std::string& button);
    int Money() const;
    // How many won levels game.bin holds (0 while it does not exist yet).
    static size_t SavedWins();

    std::vector<Notice> notices;
    size_t seen = 0;
    std::unique_ptr<Engine::ScriptPlayer> script;
    std::unique_ptr<Engine::RenderSystem> render;
};
