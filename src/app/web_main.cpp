// The game in a web page. The page's shell passes its query as flags (?level=PullThePin_1&frames=30 is
// `--level PullThePin_1 --frames 30`); the persistent folder is loaded from the browser's storage first,
// then the game boots as on the desktop and runs one frame per animation frame of the page (none while the
// tab is hidden). Flags:
//   --backend URL        the backend kit's base URL (without it the game plays offline)
//   --level NAME         play only this level, after the splash (as on the desktop)
//   --script FILE        timed pointer actions from the first level's begin (FILE in the page's assets)
//   --frames N           stop after N frames (counted from the level's begin with --level)
//   --fixed-clock        advance 1/60 s of game time per frame, without sound: the desktop's headless clock,
//                        so a frame can be compared with the desktop's headless picture
//   --seed N             the one random source
// Fonts the build left out of the data are fetched beside the page the first time a label needs them.
// What tests and benchmarks read: Module.quartetLevel ({number, name, state}), Module.quartetFirstFrameMs
// (the first presented frame, from navigation), Module.quartetFrameTimes (each frame's work in ms while a
// level plays), Module.quartetStopped (the frame limit was reached), Module.quartetFonts (each fetched
// font's state and time, by its address), Module._quartet_game_time() (the game clock, in seconds) and
// Module._quartet_paused() (whether the game is paused, as it is told in OnApplicationPause).

#include <emscripten.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/boot.h"
#include "app/frame_pacer.h"
#include "backend/kit_setup.h"
#include "platform/audio/audio_output.h"
#include "platform/engine/engine.h"
#include "platform/input/input_script.h"
#include "platform/input/web_page_input.h"
#include "platform/net/service_hooks.h"
#include "platform/render/backend.h"
#include "platform/render/render_system.h"
#include "platform/sdk/ad_mediation_sdk.h"
#include "platform/storage/prefs.h"
#include "platform/storage/web_storage.h"
#include "platform/text/web_late_fonts.h"
#include "ui/game_view.h"

namespace {

constexpr const char* DATA_DIR = "/data";
constexpr const char* ASSETS_DIR = "/assets";
constexpr const char* FONTS_DIR = "/fonts";
// The build's list of the fonts left out of the page's data, fetched when a language first needs them.
constexpr const char* LATE_FONTS_LIST = "/late-fonts.json";
// Small packed subsets of some of them, drawn from until they are there (the language screen's names).
constexpr const char* STAND_IN_FONTS_DIR = "/fonts-stand-in";

struct WebOptions {
    std::string backend;
    std::string level;
    std::string script;
    int frames = -1;
    bool fixedClock = false;
    uint64_t seed = 12345;
};

// clang-format off
EM_JS(void, quartet_note_level, (int number, const char* name, const char* state), {
    Module['quartetLevel'] = {number : number, name : UTF8ToString(name), state : UTF8ToString(state)};
});
EM_JS(void, quartet_note_first_frame, (), { Module['quartetFirstFrameMs'] = performance.now(); });
EM_JS(void, quartet_note_frame_time, (double ms), {
    (Module['quartetFrameTimes'] = Module['quartetFrameTimes'] || []).push(ms);
});
EM_JS(void, quartet_note_stopped, (), { Module['quartetStopped'] = true; });
// A hidden tab runs no animation frame, so the input queue's hide would wait for the tab to be shown again:
// the game is told at once instead (it saves at a pause, and a hidden tab may be closed without a word).
// Listens after the page's input, which queues the event first.
EM_JS(void, quartet_watch_visibility, (), {
    document.addEventListener('visibilitychange', () => Module['_quartet_pump_events']());
});
// The browser's language ("ar-EG"), the page's equivalent of the desktop's locale variables.
EM_JS(void, quartet_browser_language, (char* out, int size), {
    stringToUTF8(navigator.language || "", out, size);
});
// clang-format on

// Everything one running game holds between animation frames.
struct WebGame {
    WebOptions o;
    std::unique_ptr<Engine::Runtime> runtime;
    std::unique_ptr<Engine::RenderSystem> render;
    BootExt* boot = nullptr;
    Engine::InputScript pendingScript;
    bool hasScript = false;
    std::unique_ptr<Engine::ScriptPlayer> script;
    Quartet::FramePacer pacer;
    bool began = false, ended = false, counting = false, firstFrame = true;
    int frames = 0;
};

WebGame g_game;

bool Start(WebGame& g) {
    Engine::RuntimeOptions ro;
    ro.assetsPath = ASSETS_DIR;
    ro.persistentDataPath = DATA_DIR;
    ro.seed = g.o.seed;
    g.runtime = std::make_unique<Engine::Runtime>(ro);

    Quorbel::KitOptions kit;
    kit.offline = g.o.backend.empty();
    kit.backendUrl = g.o.backend;
    kit.headless = g.o.fixedClock;
    if (!Quorbel::ConfigureBackendKit(kit))
        std::fprintf(stderr, "No GameInfo: the backend kit stays offline\n");
    Engine::InstallServiceHooks(*g.runtime);

    Engine::Gfx::WindowOptions wo;
    wo.rememberPlace = false;
    g.render = std::make_unique<Engine::RenderSystem>(Engine::Gfx::CreateWindowBackend(wo));
    Engine::WebPageInput::Install();
    if (!g.o.fixedClock) {
        std::string error;
        if (!Engine::AudioOutput::Get().OpenDevice(error))
            std::fprintf(stderr, "No sound device (%s); playing silently\n", error.c_str());
    }
    // With the desktop's headless clock nobody closes a full-screen ad: it closes itself, as headless.
    Engine::Sdk::AdMediationSdk::Instance().autoClose = g.o.fixedClock;

    if (!g.o.level.empty() && !Engine::SceneManager::SceneExists(g.o.level)) {
        std::fprintf(stderr, "Cannot play %s: no level named %s\n", g.o.level.c_str(), g.o.level.c_str());
        return false;
    }
    if (!g.o.script.empty()) {
        std::string error;
        if (!Engine::InputScript::Load(g.o.script, g.pendingScript, &error)) {
            std::fprintf(stderr, "Cannot play the script: %s\n", error.c_str());
            return false;
        }
        g.hasScript = true;
    }
    GameView::levelNotices = [&g](const GameView::LevelNotice& n) {
        using Kind = GameView::LevelNotice::Kind;
        const char* what = n.kind == Kind::BEGIN ? "BEGIN" : n.kind == Kind::WIN ? "WIN" : "LOSE";
        std::printf("LEVEL %d %s %s\n", n.number, n.name.c_str(), what);
        std::fflush(stdout);
        quartet_note_level(n.number, n.name.c_str(), what);
        if (n.kind == Kind::BEGIN) {
            if (!g.began && g.hasScript) {
                for (const std::string& w : g.pendingScript.Mismatches(Engine::Application::version, n.name))
                    std::fprintf(stderr, "Warning: %s\n", w.c_str());
                g.script = std::make_unique<Engine::ScriptPlayer>(std::move(g.pendingScript));
            }
            g.began = true;
            g.ended = false;
        } else {
            g.ended = true;
        }
    };

    Boot::runLoadingSequence = true;
    if (!Engine::SceneManager::LoadScene("Boot")) {
        std::fprintf(stderr, "Cannot start: the Boot scene did not load\n");
        return false;
    }
    g.boot = dynamic_cast<BootExt*>(Boot::Instance());
    if (!g.boot || g.boot->HasFatalError()) {
        std::fprintf(stderr, "Cannot start: %s\n", Boot::MISSING_GAME_INFO);
        return false;
    }
    g.boot->playOnlyLevel = g.o.level;
    g.counting = g.o.level.empty();
    return true;
}

void Stop(WebGame& g) {
    emscripten_cancel_main_loop();
    g.script.reset();
    GameView::levelNotices = nullptr;
    g.runtime->Quit();
    Engine::Prefs::Save();
    quartet_note_stopped();
}

void Frame() {
    WebGame& g = g_game;
    const double start = emscripten_get_now();
    Engine::WebPageInput::PumpEvents(*g.runtime, g.render->backend());
    bool ran = true;
    if (g.o.fixedClock) {
        if (g.runtime->paused()) return;
        g.runtime->Step();
    } else {
        ran = g.pacer.Tick(*g.runtime, start / 1000.0);
    }
    if (!ran) return;
    if (g.began && !g.ended) quartet_note_frame_time(emscripten_get_now() - start);
    if (g.firstFrame && !g.render->backend().lastFrame().empty()) {
        g.firstFrame = false;
        quartet_note_first_frame();
    }
    if (!g.counting) {
        GameView* view = g.boot->GetGameView();
        g.counting = g.began || (g.boot->IsBootLoaded() && view && !view->IsLoadingLevel());
    }
    if (g.counting) ++g.frames;
    if ((g.o.frames >= 0 && g.frames >= g.o.frames) || g.runtime->quitRequested()) Stop(g);
}

void OnStorageReady(bool ok, void*) {
    if (!ok)
        std::fprintf(stderr, "The browser keeps no saves for this page: progress lasts this visit only\n");
    if (!Start(g_game)) return;
    quartet_watch_visibility();
    emscripten_set_main_loop(&Frame, 0, false);
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void quartet_pump_events() {
    WebGame& g = g_game;
    if (g.runtime && g.render && !g.runtime->quitRequested())
        Engine::WebPageInput::PumpEvents(*g.runtime, g.render->backend());
}

extern "C" EMSCRIPTEN_KEEPALIVE double quartet_game_time() {
    return Engine::Time::timeAsDouble();
}

extern "C" EMSCRIPTEN_KEEPALIVE int quartet_paused() {
    return g_game.runtime && g_game.runtime->paused() ? 1 : 0;
}

int main(int argc, char** argv) {
    WebOptions& o = g_game.o;
    CLI::App app{"Puzzle Quartet in a page"};
    app.add_option("--backend", o.backend, "Base URL of the backend");
    app.add_option("--level", o.level, "Play only the level (scene) of this name");
    app.add_option("--script", o.script, "Play timed pointer and button actions from this file");
    app.add_option("--frames", o.frames, "Stop after this many frames");
    app.add_flag("--fixed-clock", o.fixedClock, "Advance 1/60 s per frame, without sound");
    app.add_option("--seed", o.seed, "Seed of the random source");
    CLI11_PARSE(app, argc, argv);
    // The packed fonts stand for the system's font folders, the browser's language for the locale.
    setenv("QUARTET_FONT_DIRS", FONTS_DIR, 1);
    std::string error;
    if (!Engine::Text::WebLateFonts::ExpectListed(LATE_FONTS_LIST, FONTS_DIR, STAND_IN_FONTS_DIR, &error))
        Engine::Log::Error(error + ": only the packed fonts draw");
    char language[64] = {0};
    quartet_browser_language(language, sizeof language);
    if (language[0]) setenv("LANG", language, 1);
    Engine::WebStorage::Mount(DATA_DIR, &OnStorageReady, nullptr);
    return 0;
}
