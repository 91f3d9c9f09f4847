#include "app/game_host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "app/asset_folder.h"
#include "app/boot.h"
#include "app/frame_pacer.h"
#include "backend/kit_setup.h"
#include "platform/audio/audio_output.h"
#include "platform/engine/engine.h"
#include "platform/input/event_system.h"
#include "platform/input/input_script.h"
#include "platform/net/service_hooks.h"
#include "platform/render/backend.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "platform/sdk/ad_mediation_sdk.h"
#include "platform/storage/prefs.h"
#include "ui/game_view.h"
#include "ui/ui_manager.h"

namespace Quartet {

namespace {

// Picks where frames go: a window when playing, an offscreen frame when a screenshot is asked for headless,
// and nothing otherwise. A window that cannot open falls back to offscreen with a clear message.
std::unique_ptr<Engine::Gfx::RenderBackend> MakeBackend(const HostOptions& o, bool& windowed) {
    windowed = false;
    if (!o.headless) {
        std::string error;
        Engine::Gfx::WindowOptions wo;
        if (o.width > 0 && o.height > 0) {
            // A size asked for wins over the remembered place.
            wo.width = o.width, wo.height = o.height;
            wo.rememberPlace = false;
            wo.maxFrameHeight = std::max(wo.maxFrameHeight, o.height);
        }
        if (auto w = Engine::Gfx::CreateWindowBackend(wo, &error)) {
            windowed = true;
            return w;
        }
        std::fprintf(stderr, "No window could be opened (%s); running headless\n", error.c_str());
    }
    if (!o.screenshot.empty())
        return Engine::Gfx::CreateOffscreenBackend(o.width > 0 ? o.width : 540,
                                                   o.height > 0 ? o.height : 960);
    return Engine::Gfx::CreateNullBackend();
}

// Fingers get pointer ids from 0 in the order they touch; a lifted finger's id is free for the next one.
struct FingerIds {
    std::vector<SDL_FingerID> slots;
    int Down(SDL_FingerID f) {
        for (size_t i = 0; i < slots.size(); ++i)
            if (slots[i] == -1) {
                slots[i] = f;
                return static_cast<int>(i);
            }
        slots.push_back(f);
        return static_cast<int>(slots.size()) - 1;
    }
    int Find(SDL_FingerID f) const {
        for (size_t i = 0; i < slots.size(); ++i)
            if (slots[i] == f) return static_cast<int>(i);
        return -1;
    }
    void Up(int id) {
        if (id >= 0 && id < static_cast<int>(slots.size())) slots[id] = -1;
    }
};

// Turns window events into pointer, key, focus and quit events. Returns false when the window closed.
bool PumpWindowEvents(Engine::Runtime& runtime, Engine::Gfx::RenderBackend& backend, FingerIds& fingers) {
    auto* window = dynamic_cast<Engine::Gfx::WindowBackend*>(&backend);
    auto& input = Engine::EventSystem::Current();
    auto toScreen = [&](int wx, int wy) {
        float fx = 0, fy = 0;
        backend.WindowToFrame(static_cast<float>(wx), static_cast<float>(wy), fx, fy);
        // Screen points have their origin at the bottom left.
        return Engine::Vec2{fx, static_cast<float>(Engine::Screen::height()) - fy};
    };
    // Touch positions arrive as fractions of the window.
    auto fingerToScreen = [&](float nx, float ny) {
        int w = 0, h = 0;
        if (window) window->GetWindowSize(w, h);
        return toScreen(static_cast<int>(nx * w), static_cast<int>(ny * h));
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                return false;
            case SDL_FINGERDOWN:
                input.PointerDown(fingers.Down(e.tfinger.fingerId), fingerToScreen(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERMOTION:
                if (int id = fingers.Find(e.tfinger.fingerId); id >= 0)
                    input.PointerMove(id, fingerToScreen(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP:
                if (int id = fingers.Find(e.tfinger.fingerId); id >= 0) {
                    input.PointerUp(id, fingerToScreen(e.tfinger.x, e.tfinger.y));
                    fingers.Up(id);
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    input.PointerDown(-1, toScreen(e.button.x, e.button.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    input.PointerUp(-1, toScreen(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    input.PointerMove(-1, toScreen(e.motion.x, e.motion.y));
                break;
            case SDL_KEYDOWN:
                // Escape is the desktop's Back: both close the topmost dialog.
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                    input.KeyDown(Engine::Key::ESCAPE);
                    input.KeyDown(Engine::Key::BACK);
                } else if (e.key.keysym.sym == SDLK_F11 && window)
                    window->ToggleFullscreen();
                else if (e.key.keysym.sym == SDLK_RETURN)
                    input.KeyDown(Engine::Key::ENTER);
                else if (e.key.keysym.sym == SDLK_BACKSPACE)
                    input.KeyDown(Engine::Key::BACKSPACE);
                break;
            case SDL_TEXTINPUT:
                input.TextInput(e.text.text);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        runtime.SetFocused(false);
                        runtime.SetPaused(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        runtime.SetPaused(false);
                        runtime.SetFocused(true);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        runtime.SetPaused(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        runtime.SetPaused(false);
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
    return true;
}

// Follows the levels of the game view: prints the headless lines, starts a script with the first level and
// remembers how the last level ended.
struct LevelWatch {
    bool began = false, ended = false, won = false;
    void operator()(const GameView::LevelNotice& n) {
        using Kind = GameView::LevelNotice::Kind;
        const char* what = n.kind == Kind::BEGIN ? "BEGIN" : n.kind == Kind::WIN ? "WIN" : "LOSE";
        std::printf("LEVEL %d %s %s\n", n.number, n.name.c_str(), what);
        std::fflush(stdout);
        if (n.kind == Kind::BEGIN) {
            began = true;
        } else {
            ended = true;
            won = n.kind == Kind::WIN;
        }
    }
};

}  // namespace

int RunGame(const HostOptions& o) {
    Engine::RuntimeOptions ro;
    std::string assetsError;
    ro.assetsPath = FindAssetsFolder(o.assetsDir, assetsError);
    if (ro.assetsPath.empty()) {
        std::fprintf(stderr, "Cannot start: %s\n", assetsError.c_str());
        return 1;
    }
    ro.persistentDataPath = o.dataDir;
    ro.seed = o.seed;
    Engine::Runtime runtime(ro);

    Quorbel::KitOptions kit;
    kit.offline = o.offline;
    kit.backendUrl = o.backend;
    kit.headless = o.headless;
    if (!Quorbel::ConfigureBackendKit(kit))
        std::fprintf(stderr, "No GameInfo: the backend kit stays offline\n");
    Engine::InstallServiceHooks(runtime);

    bool windowed = false;
    Engine::RenderSystem render(MakeBackend(o, windowed));
    if (windowed) {
        std::string error;
        if (!Engine::AudioOutput::Get().OpenDevice(error))
            std::fprintf(stderr, "No sound device (%s); playing silently\n", error.c_str());
    }
    // Without a window nobody can close a full-screen ad: the simulated network closes it itself once its
    // countdown has run. In a window the player closes it (the game's ad overlay).
    Engine::Sdk::AdMediationSdk::Instance().autoClose = !windowed;

    if (!o.level.empty() && !Engine::SceneManager::SceneExists(o.level)) {
        std::fprintf(stderr, "Cannot play %s: no level named %s\n", o.level.c_str(), o.level.c_str());
        return 1;
    }
    if (!o.view.empty() && (o.view.rfind("UI/Views/", 0) != 0 || !Engine::Resources::Exists(o.view))) {
        std::fprintf(stderr, "Cannot show %s: no view of that name under UI/Views/\n", o.view.c_str());
        return 2;
    }
    LevelWatch watch;
    std::unique_ptr<Engine::ScriptPlayer> script;
    Engine::InputScript pendingScript;
    bool hasScript = false;
    if (!o.script.empty()) {
        std::string error;
        if (!Engine::InputScript::Load(o.script, pendingScript, &error)) {
            std::fprintf(stderr, "Cannot play the script: %s\n", error.c_str());
            return 1;
        }
        hasScript = true;
    }
    // Scripted play starts with the first level: the script's clock counts from its beginning.
    GameView::levelNotices = [&](const GameView::LevelNotice& n) {
        const bool first = !watch.began;
        watch(n);
        if (first && hasScript && n.kind == GameView::LevelNotice::Kind::BEGIN) {
            for (const std::string& w : pendingScript.Mismatches(Engine::Application::version, n.name))
                std::fprintf(stderr, "Warning: %s\n", w.c_str());
            script = std::make_unique<Engine::ScriptPlayer>(std::move(pendingScript));
        }
    };

    Boot::runLoadingSequence = true;
    if (!Engine::SceneManager::LoadScene("Boot")) {
        std::fprintf(stderr, "Cannot start: the Boot scene did not load\n");
        return 1;
    }
    auto* boot = dynamic_cast<BootExt*>(Boot::Instance());
    if (!boot || boot->HasFatalError()) {
        std::fprintf(stderr, "Cannot start: %s\n", Boot::MISSING_GAME_INFO);
        return 1;
    }
    boot->playOnlyLevel = o.level;

    const float frameTime = ro.headlessFrameTime;
    int frames = o.frames;
    if (o.seconds >= 0) {
        int bySeconds = std::max(1, static_cast<int>(o.seconds / frameTime + 0.5f));
        frames = frames < 0 ? bySeconds : std::min(frames, bySeconds);
    }
    if (!windowed && frames < 0)
        frames = 600;  // a headless run without a limit stops after 10 s of game time
    // With --level the limit counts from the level on screen, not from the start-up splash.
    bool counting = o.level.empty();
    auto counts = [&] {
        if (!counting) {
            GameView* view = boot->GetGameView();
            counting = watch.began || (boot->IsBootLoaded() && view && !view->IsLoadingLevel());
        }
        return counting;
    };

    using Clock = std::chrono::steady_clock;
    const auto began = Clock::now();
    FramePacer pacer;
    double paced = 0;
    FingerIds fingers;
    int framesAfterEnd = 0;
    bool viewPushed = false;
    std::unique_ptr<FILE, int (*)(FILE*)> frameLog(nullptr, &std::fclose);
    if (!o.frameTimes.empty()) {
        frameLog.reset(std::fopen(o.frameTimes.c_str(), "w"));
        if (!frameLog) std::fprintf(stderr, "Cannot write frame times to %s\n", o.frameTimes.c_str());
    }
    for (int i = 0; (frames < 0 || i < frames) && !runtime.quitRequested();) {
        if (windowed) {
            if (!PumpWindowEvents(runtime, render.backend(), fingers)) break;
            auto now = Clock::now();
            if (!pacer.Tick(runtime, std::chrono::duration<double>(now - began).count())) {
                // Minimised or in the background: wait for the window to come back.
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                continue;
            }
            // Hold the frame rate near its target.
            auto spent = Clock::now() - now;
            if (frameLog && watch.began && !watch.ended)
                std::fprintf(frameLog.get(), "%.3f\n",
                             std::chrono::duration<double, std::milli>(spent).count());
            auto budget = std::chrono::duration<float>(1.0f / std::max(1, Engine::Time::targetFrameRate()));
            if (spent < budget) std::this_thread::sleep_for(budget - spent);
        } else {
            runtime.Step();
            if (o.realtime) {
                // Game time follows the wall clock, so replies from a real server arrive in game time.
                paced += frameTime;
                auto due =
                    began + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(paced));
                std::this_thread::sleep_until(due);
            }
        }
        if (counts()) ++i;
        if (!o.view.empty() && !viewPushed && boot->IsBootLoaded()) {
            viewPushed = true;
            UIManager::Instance()->PushView(o.view, UILayer::FOREGROUND);
        }
        // Headless, a level run stops a second after its end (the outcome is in the last frame).
        if (!o.level.empty() && watch.ended && !windowed && ++framesAfterEnd > 60) break;
    }
    script.reset();
    GameView::levelNotices = nullptr;
    if (!o.level.empty()) std::printf("%s\n", !watch.ended ? "NO END" : watch.won ? "WIN" : "LOSE");
    runtime.Quit();
    Engine::Prefs::Save();
    if (!o.screenshot.empty()) {
        std::string error;
        if (!render.SaveScreenshot(o.screenshot, &error)) {
            std::fprintf(stderr, "No screenshot: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace Quartet
