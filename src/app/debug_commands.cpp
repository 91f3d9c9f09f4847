// The debug console of GameApplication and its commands: level jumps, reset and clear of the save, the
// level's name, the picture ratio and the head-up display. Made once, when debug mode is switched on.
#include <charconv>
#include <cmath>

#include "ads/ad_mediation.h"
#include "flow/game_application.h"
#include "game/base_game.h"
#include "platform/console/console.h"
#include "platform/engine/engine.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "ui/game_view.h"
#include "ui/ui_manager.h"

namespace {

// The whole text must be the number: "12a", "+5", " 5" and an empty string all fail, as does a
// value too large for int. With "12a" out has already become 12, so use it only when the result is
// true.
bool ParseInt(const std::string& s, int& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

// from_chars also reads "inf" and "nan", which the isfinite test turns away; "1e3" is accepted.
bool ParseFloat(const std::string& s, float& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

// Does nothing when there is no UI manager or no GameView is active on FOREGROUND, so the HUD
// commands have no effect there.
void WithGameView(const std::function<void(GameView&)>& fn) {
    if (auto* ui = UIManager::Instance())
        if (auto* view = ui->GetActiveView<GameView>(UILayer::FOREGROUND)) fn(*view);
}

}  // namespace

// Debug mode's console is made here, where its commands can reach the game view.
void InstallConsole(GameApplication& app) {
    app.InstallDebugConsole();
}
// The comma expression stores the installer while the program's globals are initialized; the
// constant exists just to make that happen.
const bool consoleInstallerSet = (GameApplication::debugConsoleInstaller = &InstallConsole, true);

void GameApplication::InstallDebugConsole() {
    if (auto* ads = Quorbel::AdMediation::Instance()) ads->TurnOffAds();
    // Ads are turned off on each call, but the console is built once: a second call stops here
    // instead of registering the commands again.
    if (terminal) return;
    Engine::GameObject* o = Engine::GameObject::Create("Terminal", &transform());
    auto* t = o->AddComponent<Engine::Console>();
    terminal = t;
    using Args = Engine::Console::Args;
    t->RegisterCommand(
        "goto",
        [this, t](const Args& a) {
            // -1 stands for a number that was not given. Reading a[0] without a size test relies
            // on the bounds of 1 and 2 arguments passed at registration.
            int number = -1;
            if (a.size() > 1 && !ParseInt(a[1], number)) {
                t->Log("The level number must be a whole number, not \"" + a[1] + "\"",
                       Engine::Console::LogKind::ERROR);
                return;
            }
            GoToLevel(a[0], number);
        },
        1, 2, "Go to level");
    t->RegisterCommand(
        "next", [this](const Args&) { ForceNextLevel(); }, 0, 0, "Go to next level");
    t->RegisterCommand(
        "prev", [this](const Args&) { ForcePrevLevel(); }, 0, 0, "Go to previous level");
    t->RegisterCommand(
        "reset", [this](const Args&) { ResetGame(); }, 0, 0, "Reset game");
    t->RegisterCommand(
        "clear_save", [this](const Args&) { ClearSave(); }, 0, 0, "Clear save");
    t->RegisterCommand(
        "whoami", [this, t](const Args&) { t->Log(GetLevelName()); }, 0, 0, "Get current level's name");
    t->RegisterCommand(
        "set_res",
        [this, t](const Args& a) {
            float w = 0, h = 0;
            // Zero and negative sizes are refused because SetResolution divides one by the other.
            if (!ParseFloat(a[0], w) || !ParseFloat(a[1], h) || w <= 0 || h <= 0) {
                t->Log("set_res takes a width and a height above 0", Engine::Console::LogKind::ERROR);
                return;
            }
            SetResolution(w, h);
        },
        2, 2, "Set resolution");
    t->RegisterCommand(
        "reset_res", [this](const Args&) { ResetResolution(); }, 0, 0, "Reset resolution");
    t->RegisterCommand(
        "hide_hud", [](const Args&) { WithGameView([](GameView& v) { v.EnableHUD(false); }); }, 0, 0,
        "Hide HUD");
    t->RegisterCommand(
        "show_hud", [](const Args&) { WithGameView([](GameView& v) { v.EnableHUD(true); }); }, 0, 0,
        "Show HUD");
}

// The jump goes through an ordinary win of the running level. The target is stored first, so it is
// in place for whatever the win sets off.
void GameApplication::GoToLevel(const std::string& name, int number) {
    isAtTestLevel = false;
    testLevelName = name;
    testLevelNumber = number;
    if (auto* game = currentGame.get()) game->SetWin();
}

void GameApplication::ForceNextLevel() {
    // The size is cast to int before 1 is taken off, so an empty list gives -1 and not a huge
    // unsigned number. With 10 levels, position 9 is the last and the command does nothing.
    if (levelIndexPos < static_cast<int>(levelIndices.size()) - 1)
        if (auto* game = currentGame.get()) game->SetWin();
}

void GameApplication::ForcePrevLevel() {
    if (levelIndexPos <= 0) return;
    // From position 5 this gives 3 and the win brings it to 4; from position 1 it is -1 for a
    // moment and ends at 0.
    levelIndexPos -= 2;  // the win's NextLevel adds one back
    if (auto* game = currentGame.get()) game->SetWin();
}

void GameApplication::ClearSave() {
    // Replaces the position by the entry it points to: with levelIndices 2, 5, 7 and position 1 it
    // becomes 5. This has to come before UpdateLevelList, since it reads the table that the old
    // position belongs to.
    if (levelIndexPos >= 0 && levelIndexPos < static_cast<int>(levelIndices.size()))
        levelIndexPos = levelIndices[static_cast<size_t>(levelIndexPos)];
    savedLevelHashes.clear();
    SaveData();
    UpdateLevelList();
}

// An installed setScreenResolution hook takes precedence over the render system; with neither,
// only the recorded screen size changes.
void GameApplication::ApplyResolution(int width, int height) {
    if (setScreenResolution)
        setScreenResolution(width, height, true);
    else if (auto* render = Engine::RenderSystem::Current())
        render->SetResolution(width, height, true);  // the window (or the offscreen picture) too
    else
        Engine::Screen::SetSize(width, height);
}

void GameApplication::SetResolution(float w, float h) {
    auto apply = [this](int width, int height) { ApplyResolution(width, height); };
    // A negative ratio means the original size has not been noted yet. It is noted once, so later
    // calls measure against the real screen and not against an earlier debug size.
    if (originalScreenRatio < 0) {
        originalScreenWidth = Engine::Screen::width();
        originalScreenHeight = Engine::Screen::height();
        originalScreenRatio =
            originalScreenHeight == 0 ? 0.0f : static_cast<float>(originalScreenWidth) / originalScreenHeight;
    }
    const float target = w / h;
    // Just the ratio of w to h counts, and the picture is fitted inside the original. On
    // 1920x1080, "4 3" gives 1440x1080 and "2 1" gives 1920x960. The tolerance absorbs rounding,
    // so "16 9" counts as the original ratio.
    if (std::fabs(target - originalScreenRatio) > 1e-4f) {
        debugScreenRatio = target;
        if (target < originalScreenRatio)
            apply(static_cast<int>(std::lround(originalScreenHeight * target)), originalScreenHeight);
        else
            apply(originalScreenWidth, static_cast<int>(std::lround(originalScreenWidth / target)));
    } else if (debugScreenRatio > 0) {
        // Asking for the original ratio undoes a debug ratio; -1 marks that none is in force, and
        // then nothing is applied.
        debugScreenRatio = -1;
        apply(originalScreenWidth, originalScreenHeight);
    }
}

void GameApplication::ResetResolution() {
    // Before the first SetResolution no original size is known, so there is nothing to go back to.
    if (originalScreenRatio < 0) return;
    debugScreenRatio = -1;
    ApplyResolution(originalScreenWidth, originalScreenHeight);
}
