/*
 * Runs a level's scripts headless and collects how each one ended. Check finds the scripts beside
 * the level and hands them one by one to Play, which starts an engine on its own scratch data
 * folder, lets a LevelHost begin the level and drive the script, and fills a LevelRun. The engine
 * lives in an inner block, so it is gone before its scratch folder is deleted.
 */
#include "app/level_check.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "app/level_host.h"
#include "platform/engine/engine.h"
#include "platform/render/backend.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"

namespace fs = std::filesystem;

namespace Quartet {

namespace {
// Only builds the path. The process id keeps parallel processes apart and the counter keeps calls
// apart: a second call in process 412 may give quartet-levelcheck-run-412-2.
std::string ScratchDir(const char* what) {
    static int serial = 0;
    return (fs::temp_directory_path() / ("quartet-levelcheck-" + std::string(what) + "-" +
                                         std::to_string(::getpid()) + "-" + std::to_string(++serial)))
        .string();
}
}  // namespace

bool LevelReport::ok() const {
    // A solution alone is not enough: at least one failing or unsolved script must have run too.
    if (!hasSolution || runs.size() < 2) return false;
    return std::all_of(runs.begin(), runs.end(), [](const LevelRun& r) { return r.ok(); });
}

bool LevelCheck::Named(const std::string& level, const std::string& name) {
    if (name.empty()) return true;
    // "Pin*" compares the first three characters, so "Pi" does not match; a lone "*" compares none
    // and matches every level.
    if (name.back() == '*') return level.compare(0, name.size() - 1, name, 0, name.size() - 1) == 0;
    return level == name;
}

std::vector<std::string> LevelCheck::BuildLevels(const std::string& assets) {
    Engine::RuntimeOptions ro;
    ro.assetsPath = assets;
    ro.persistentDataPath = ScratchDir("list");
    std::vector<std::string> names;
    {
        Engine::Runtime runtime(ro);
        names = Engine::SceneManager::BuildList();
    }
    fs::remove_all(ro.persistentDataPath);
    return names;
}

LevelRun LevelCheck::Play(const std::string& assets, const std::string& level, const std::string& scriptPath,
                          bool shouldWin, Engine::Gfx::Image* first, Engine::Gfx::Image* last,
                          LevelClock clock, bool mayStayOpen) {
    LevelRun out;
    out.script = fs::path(scriptPath).filename().string();
    out.shouldWin = shouldWin;
    out.mayStayOpen = mayStayOpen;
    Engine::RuntimeOptions ro;
    ro.assetsPath = assets;
    ro.persistentDataPath = ScratchDir("run");
    // The floor of 1 keeps a zero or negative rate from giving an endless or negative step; 60
    // gives about 0.0167 s.
    ro.headlessFrameTime = 1.0f / std::max(clock.fps, 1.0f);
    ro.headlessFrameJitter = clock.jitter;
    {
        Engine::Runtime runtime(ro);
        // Pictures need a real offscreen backend; without them the null backend does.
        bool frames = first || last;
        Engine::RenderSystem render(frames ? Engine::Gfx::CreateOffscreenBackend(540, 960)
                                           : Engine::Gfx::CreateNullBackend());
        Engine::Screen::SetSize(540, 960);
        LevelHost host;
        if (!Engine::SceneManager::LoadScene("Boot")) {
            out.error = "the Boot scene did not load";
        } else if (host.Begin(level, &out.error) && host.PlayScript(scriptPath, &out.error)) {
            if (first) {
                runtime.Step();
                *first = render.backend().lastFrame();
            }
            if (mayStayOpen)
                host.RunToEnd(MAX_SECONDS, OPEN_GRACE_SECONDS);
            else
                host.RunToEnd(MAX_SECONDS);
            // Read before the extra half second below, so that seconds holds the time of the end.
            out.ended = host.HasEnded();
            out.won = host.Won();
            out.seconds = host.Elapsed();
            if (last) {
                // A moment after the end, so that the outcome shows.
                runtime.StepSeconds(0.5f);
                *last = render.backend().lastFrame();
            }
        }
        // Objects go while the render system and the host still exist; both are destroyed before
        // the runtime.
        runtime.DestroyAll();
    }
    fs::remove_all(ro.persistentDataPath);
    return out;
}

LevelReport LevelCheck::Check(const std::string& assets, const std::string& level, bool frames,
                              LevelClock clock) {
    LevelReport report;
    report.level = level;
    fs::path dir = fs::path(assets) / "Levels";
    fs::path solution = dir / (level + ".solution.json");
    // Without a solution no script is played, and the empty report fails ok().
    if (!fs::exists(solution)) return report;
    report.hasSolution = true;
    report.runs.push_back(Play(assets, level, solution.string(), true, frames ? &report.firstFrame : nullptr,
                               frames ? &report.lastFrame : nullptr, clock));
    auto scripts = [&](const std::string& kind) {
        std::vector<fs::path> found;
        std::error_code ec;
        // With the error code, a folder that cannot be opened gives an empty list instead of
        // throwing.
        for (const auto& e : fs::directory_iterator(dir, ec)) {
            std::string f = e.path().filename().string();
            std::string prefix = level + "." + kind;
            if (f.rfind(prefix, 0) != 0 || e.path().extension() != ".json") continue;
            // The 5 is the length of ".json". For level A, "A.fail2.json" leaves "2" and
            // "A.fail.json" leaves nothing, both accepted; "A.failover.json" leaves "over" and is
            // skipped.
            std::string mid = f.substr(prefix.size(), f.size() - prefix.size() - 5);
            if (mid.find_first_not_of("0123456789") == std::string::npos) found.push_back(e.path());
        }
        // Directory order is unspecified. The sort is by text, so fail10 comes before fail2.
        std::sort(found.begin(), found.end());
        return found;
    };
    for (const fs::path& f : scripts("fail"))
        report.runs.push_back(Play(assets, level, f.string(), false, nullptr, nullptr, clock));
    for (const fs::path& f : scripts("unsolved"))
        report.runs.push_back(Play(assets, level, f.string(), false, nullptr, nullptr, clock, true));
    return report;
}

}  // namespace Quartet
