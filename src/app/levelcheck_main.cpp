// quartet-levelcheck: plays every level of the build that has a scripted solution, headless, and checks that
// the solution wins and that every failing script loses. Optionally draws a contact sheet of each level's
// first and last frame.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/level_host.h"
#include "platform/engine/engine.h"
#include "platform/input/event_system.h"
#include "platform/render/backend.h"
#include "platform/render/image.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"

namespace fs = std::filesystem;

namespace {

constexpr float MAX_SECONDS = 60.0f;
constexpr int SHEET_W = 270, SHEET_H = 480;  // half of a 540 × 960 frame

struct Outcome {
    bool ended = false, won = false;
    double seconds = 0;
    std::string error;
};

struct Frames {
    Engine::Gfx::Image first, last;
};

// One fresh engine per run, so that levels never see each other's state.
Outcome Play(const std::string& assets, const std::string& level, const std::string& script, Frames* frames) {
    Outcome out;
    Engine::RuntimeOptions ro;
    ro.assetsPath = assets;
    ro.persistentDataPath = (fs::temp_directory_path() / ("quartet-levelcheck-" + std::to_string(::getpid()))).string();
    Engine::Runtime runtime(ro);
    std::unique_ptr<Engine::RenderSystem> render;
    if (frames)
        render = std::make_unique<Engine::RenderSystem>(Engine::Gfx::CreateOffscreenBackend(540, 960));
    else
        render = std::make_unique<Engine::RenderSystem>(Engine::Gfx::CreateNullBackend());
    Engine::Screen::SetSize(540, 960);
    if (!Engine::SceneManager::LoadScene("Boot")) {
        out.error = "the Boot scene did not load";
        return out;
    }
    Quartet::LevelHost host;
    if (!host.Begin(level, &out.error)) return out;
    if (!host.PlayScript(script, &out.error)) return out;
    if (frames) {
        runtime.Step();
        frames->first = render->backend().lastFrame();
    }
    host.RunToEnd(MAX_SECONDS);
    out.ended = host.HasEnded();
    out.won = host.Won();
    out.seconds = host.Elapsed();
    if (frames) {
        // A moment after the end, so the outcome shows.
        runtime.StepSeconds(0.5f);
        frames->last = render->backend().lastFrame();
    }
    runtime.DestroyAll();
    fs::remove_all(ro.persistentDataPath);
    return out;
}

std::vector<std::string> BuildLevels(const std::string& assets) {
    std::vector<std::string> names;
    Engine::RuntimeOptions ro;
    ro.assetsPath = assets;
    ro.persistentDataPath = (fs::temp_directory_path() / ("quartet-levelcheck-list-" + std::to_string(::getpid()))).string();
    {
        Engine::Runtime runtime(ro);
        for (const std::string& n : Engine::SceneManager::BuildList()) names.push_back(n);
    }
    fs::remove_all(ro.persistentDataPath);
    return names;
}

void Blit(Engine::Gfx::Image& sheet, const Engine::Gfx::Image& frame, int x0, int y0) {
    if (frame.width() <= 0 || frame.height() <= 0) return;
    for (int y = 0; y < SHEET_H; ++y) {
        int sy = y * frame.height() / SHEET_H;
        for (int x = 0; x < SHEET_W; ++x) {
            int sx = x * frame.width() / SHEET_W;
            int tx = x0 + x, ty = y0 + y;
            if (tx < sheet.width() && ty < sheet.height()) sheet.row(ty)[tx] = frame.row(sy)[sx];
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Plays every level's scripted solution and failing scripts headless and reports the outcome"};
    std::string assets, sheetPath, only;
    app.add_option("--assets", assets, "Assets folder (default: the repository's)");
    app.add_option("--sheet", sheetPath, "Draw a contact sheet PNG of every level's first and last frame");
    app.add_option("--level", only, "Check only this level");
    CLI11_PARSE(app, argc, argv);
    if (assets.empty()) assets = std::string(QUARTET_SOURCE_DIR) + "/assets";

    struct Row {
        std::string level;
        Frames frames;
    };
    std::vector<Row> rows;
    int checked = 0, bad = 0;
    for (const std::string& level : BuildLevels(assets)) {
        if (!only.empty() && level != only) continue;
        fs::path dir = fs::path(assets) / "Levels";
        fs::path solution = dir / (level + ".solution.json");
        if (!fs::exists(solution)) continue;
        ++checked;
        Frames frames;
        Outcome o = Play(assets, level, solution.string(), sheetPath.empty() ? nullptr : &frames);
        bool ok = o.error.empty() && o.ended && o.won;
        if (!o.error.empty())
            std::printf("%-18s solution: ERROR %s\n", level.c_str(), o.error.c_str());
        else
            std::printf("%-18s solution: %s in %.2f s%s\n", level.c_str(), o.ended ? (o.won ? "won" : "lost") : "no end",
                        o.seconds, ok ? "" : "  <-- should win");
        if (!ok) ++bad;
        if (!sheetPath.empty()) rows.push_back({level, std::move(frames)});
        // Failing scripts: NAME.fail.json, NAME.fail2.json, ...
        std::vector<fs::path> fails;
        for (const auto& e : fs::directory_iterator(dir)) {
            std::string f = e.path().filename().string();
            if (f.rfind(level + ".fail", 0) == 0 && e.path().extension() == ".json") {
                std::string mid = f.substr(level.size() + 5, f.size() - level.size() - 5 - 5);
                if (mid.empty() || mid.find_first_not_of("0123456789") == std::string::npos) fails.push_back(e.path());
            }
        }
        std::sort(fails.begin(), fails.end());
        for (const fs::path& fail : fails) {
            Outcome f = Play(assets, level, fail.string(), nullptr);
            bool fok = f.error.empty() && f.ended && !f.won;
            if (!f.error.empty())
                std::printf("%-18s %s: ERROR %s\n", "", fail.filename().c_str(), f.error.c_str());
            else
                std::printf("%-18s %s: %s in %.2f s%s\n", "", fail.filename().c_str(),
                            f.ended ? (f.won ? "won" : "lost") : "no end", f.seconds, fok ? "" : "  <-- should lose");
            if (!fok) ++bad;
        }
    }
    if (!sheetPath.empty() && !rows.empty()) {
        int cols = 2 * 4;  // four levels per row, first and last frame each
        int lines = static_cast<int>((rows.size() + 3) / 4);
        Engine::Gfx::Image sheet(cols * SHEET_W, lines * SHEET_H);
        for (size_t i = 0; i < rows.size(); ++i) {
            int cx = static_cast<int>(i % 4) * 2 * SHEET_W, cy = static_cast<int>(i / 4) * SHEET_H;
            Blit(sheet, rows[i].frames.first, cx, cy);
            Blit(sheet, rows[i].frames.last, cx + SHEET_W, cy);
        }
        std::string error;
        if (!Engine::Gfx::SavePng(sheet, sheetPath, &error)) {
            std::fprintf(stderr, "No contact sheet: %s\n", error.c_str());
            return 1;
        }
        std::printf("contact sheet: %s\n", sheetPath.c_str());
    }
    if (checked == 0) {
        std::printf("no level has a scripted solution\n");
        return 1;
    }
    std::printf("%d level(s) checked, %d problem(s)\n", checked, bad);
    return bad == 0 ? 0 : 1;
}
