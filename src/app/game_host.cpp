#include "app/game_host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "app/level_chain.h"
#include "app/level_host.h"
#include "backend/kit_setup.h"
#include "platform/audio/audio_output.h"
#include "platform/engine/engine.h"
#include "platform/input/event_system.h"
#include "platform/input/input_script.h"
#include "platform/net/service_hooks.h"
#include "platform/render/backend.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "platform/storage/prefs.h"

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
        return Engine::Gfx::CreateOffscreenBackend(o.width > 0 ? o.width : 540, o.height > 0 ? o.height : 960);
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

}  // namespace

int RunGame(const HostOptions& o) {
    Engine::RuntimeOptions ro;
    ro.assetsPath = o.assetsDir;
    ro.persistentDataPath = o.dataDir;
    ro.seed = o.seed;
    Engine::Runtime runtime(ro);

    Quorbel::KitOptions kit;
    kit.offline = o.offline;
    kit.backendUrl = o.backend;
    kit.headless = o.headless;
    if (!Quorbel::ConfigureBackendKit(kit)) std::fprintf(stderr, "No GameInfo: the backend kit stays offline\n");
    Engine::InstallServiceHooks(runtime);

    bool windowed = false;
    Engine::RenderSystem render(MakeBackend(o, windowed));
    if (windowed) {
        std::string error;
        if (!Engine::AudioOutput::Get().OpenDevice(error))
            std::fprintf(stderr, "No sound device (%s); playing silently\n", error.c_str());
    }

    if (!Engine::SceneManager::LoadScene("Boot")) {
        std::fprintf(stderr, "Cannot start: the Boot scene did not load\n");
        return 1;
    }
    // With --level the level is played by a small host that begins it and reports how it ended.
    // Without --level the levels of the configuration are played in order; a scene without a level
    // controller (the sandbox) is simply shown.
    std::unique_ptr<LevelHost> level;
    if (o.level.empty()) {
        Engine::GameObject::Create("LevelChain")->AddComponent<LevelChain>();
    } else {
        level = std::make_unique<LevelHost>();
        std::string error;
        if (!level->Begin(o.level, &error)) {
            if (!level->scene()) {
                std::fprintf(stderr, "Cannot play %s: %s\n", o.level.c_str(), error.c_str());
                return 1;
            }
            level.reset();
        }
    }
    bool reported = false;
    int framesAfterEnd = 0;

    // Scripted play starts with the level: the script's clock counts from the first frame.
    std::unique_ptr<Engine::ScriptPlayer> script;
    if (!o.script.empty()) {
        Engine::InputScript s;
        std::string error;
        if (!Engine::InputScript::Load(o.script, s, &error)) {
            std::fprintf(stderr, "Cannot play the script: %s\n", error.c_str());
            return 1;
        }
        for (const std::string& w :
             s.Mismatches(Engine::Application::version, o.level.empty() ? "Boot" : o.level))
            std::fprintf(stderr, "Warning: %s\n", w.c_str());
        script = std::make_unique<Engine::ScriptPlayer>(std::move(s));
    }

    const float frameTime = ro.headlessFrameTime;
    int frames = o.frames;
    if (o.seconds >= 0) {
        int bySeconds = std::max(1, static_cast<int>(o.seconds / frameTime + 0.5f));
        frames = frames < 0 ? bySeconds : std::min(frames, bySeconds);
    }
    if (!windowed && frames < 0)
        frames = 600;  // a headless run without a limit stops after 10 s of game time

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    FingerIds fingers;
    for (int i = 0; (frames < 0 || i < frames) && !runtime.quitRequested(); ++i) {
        if (windowed) {
            if (!PumpWindowEvents(runtime, render.backend(), fingers)) break;
            auto now = Clock::now();
            float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            runtime.Step(std::clamp(dt, 0.0f, 0.1f));
            // Hold the frame rate near its target.
            auto spent = Clock::now() - now;
            auto budget = std::chrono::duration<float>(1.0f / std::max(1, Engine::Time::targetFrameRate()));
            if (spent < budget) std::this_thread::sleep_for(budget - spent);
        } else {
            runtime.Step();
        }
        if (level && !reported && level->HasEnded()) {
            reported = true;
            std::printf("%s\n", level->Won() ? "WIN" : "LOSE");
            std::fflush(stdout);
        }
        // Headless, a level run stops a second after its end (the outcome is in the last frame).
        if (reported && !windowed && ++framesAfterEnd > 60) break;
    }
    script.reset();
    if (level && !reported) std::printf("NO END\n");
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
