// quartet-levelcheck: plays every level of the build that has a scripted solution, headless, and checks that
// the solution wins and that every failing script loses. Optionally draws a contact sheet of each level's
// first and last frame.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "app/explore_table.h"
#include "app/level_check.h"
#include "app/levelcheck_grid.h"
#include "app/levelcheck_pipeturn.h"
#include "app/levelcheck_tilemove.h"
#include "app/levelcheck_waterpipe.h"
#include "platform/render/image.h"

namespace {

// A level's first and last frame stand side by side, so one level takes two cells of the sheet's
// width.
constexpr int CELL_W = 270, CELL_H = 480;  // half of a 540 × 960 frame
constexpr int PER_ROW = 4;                 // levels per row, two frames each

// Stretches a frame of any size into one cell by picking the nearest lower source pixel: with a
// frame 540 wide, column 100 of the cell reads column 200. An empty frame leaves its cell
// untouched.
void Blit(Engine::Gfx::Image& sheet, const Engine::Gfx::Image& frame, int x0, int y0) {
    if (frame.width() <= 0 || frame.height() <= 0) return;
    for (int y = 0; y < CELL_H; ++y) {
        int sy = y * frame.height() / CELL_H;
        for (int x = 0; x < CELL_W; ++x) {
            int sx = x * frame.width() / CELL_W;
            if (x0 + x < sheet.width() && y0 + y < sheet.height())
                sheet.row(y0 + y)[x0 + x] = frame.row(sy)[sx];
        }
    }
}

}  // namespace

// Each level is loaded, played and reported in turn; the checks across grid levels and the contact
// sheet follow once all reports are in. The exit code is 0 only when no problem was counted, so
// scripts can rely on it.
int main(int argc, char** argv) {
    CLI::App app{
        "Plays every level's scripted solution and failing scripts headless and reports how each ended"};
    std::string assets, sheetPath, only;
    app.add_option("--assets", assets, "Assets folder (default: the repository's)");
    app.add_option("--sheet", sheetPath, "Draw a contact sheet PNG of every level's first and last frame");
    app.add_option("--level", only, "Check only this level (NAME* : the levels whose names start so)");
    bool explore = false;
    app.add_flag("--explore", explore, "Play every order of each pin level's moves and judge it as a puzzle");
    int jobs = 4;
    app.add_option("--jobs", jobs, "Processes that explore at the same time")->check(CLI::Range(1, 64));
    std::string table;
    app.add_option("--table", table, "With --explore: write the summary table into this file (the README)");
    Quartet::LevelClock clock;
    app.add_option("--fps", clock.fps, "Frames a second of the headless clock")
        ->check(CLI::Range(1.0f, 1000.0f));
    app.add_option("--jitter", clock.jitter, "Uneven frame times: each varies by up to this fraction")
        ->check(CLI::Range(0.0f, 0.9f));
    // Returns from main by itself on a bad option or a request for help.
    CLI11_PARSE(app, argc, argv);
    if (assets.empty()) assets = std::string(QUARTET_SOURCE_DIR) + "/assets";
    // Exploring is a separate mode that ends here, so the sheet and clock options have no effect
    // on it.
    if (explore) return Quartet::ExploreMain(assets, only, jobs, table);

    std::vector<Quartet::LevelReport> reports;
    std::vector<Quartet::GridStats> grid;
    int problems = 0;
    for (const std::string& level : Quartet::LevelCheck::BuildLevels(assets)) {
        if (!Quartet::LevelCheck::Named(level, only)) continue;
        Quartet::LevelReport r = Quartet::LevelCheck::Check(assets, level, !sheetPath.empty(), clock);
        // A level without a solution is skipped altogether: it is not counted, and the checks of
        // its kind below do not run either.
        if (!r.hasSolution) continue;
        for (size_t i = 0; i < r.runs.size(); ++i) {
            // The order matters: a run with an error or without an end has no meaningful result,
            // so these are ruled out before looking at who won.
            const auto& run = r.runs[i];
            const char* outcome = !run.error.empty() ? "ERROR"
                                  : !run.ended       ? "no end"
                                  : run.won          ? "won"
                                                     : "lost";
            // The level's name is printed on its first row only, which groups its scripts under
            // it.
            std::printf("%-16s %-26s %-6s %6.2f s%s%s\n", i == 0 ? level.c_str() : "", run.script.c_str(),
                        outcome, run.seconds,
                        run.ok() ? ""
                                 : (run.shouldWin     ? "  <-- should win"
                                    : run.mayStayOpen ? "  <-- should not win"
                                                      : "  <-- should lose"),
                        run.error.empty() ? "" : ("  " + run.error).c_str());
            if (!run.ok()) ++problems;
        }
        // The runs include the solution itself, so fewer than two means that no failing script was
        // played.
        if (r.runs.size() < 2) {
            std::printf("%-16s has no failing script\n", "");
            ++problems;
        }
        // Each kind's own check: it prints its findings and counts its problems, and passes other kinds by.
        Quartet::GridStats stats;
        problems += Quartet::PrintHoseCheck(assets, level, &stats);
        problems += Quartet::ReportPipeTurn(assets, level, &stats);
        problems += Quartet::ReportTileMove(assets, level, &stats);
        // A check fills in the level's name only for its own kind, so an empty name means that
        // this is not a grid level.
        if (!stats.level.empty()) grid.push_back(stats);
        reports.push_back(std::move(r));
    }
    // Needs the figures of all levels, hence after the loop. With --level, only the chosen levels
    // are compared with each other.
    problems += Quartet::CheckGridSet(grid, Quartet::ConfiguredOrder(assets));
    // A name that matches nothing ends as a failure, so a mistyped --level cannot pass for a clean
    // run.
    if (reports.empty()) {
        std::printf("no level has a scripted solution\n");
        return 1;
    }
    if (!sheetPath.empty()) {
        // Rounds up so that a part-filled row gets its space: 9 levels at 4 per row give (9 + 3) /
        // 4 = 3 rows.
        int lines = static_cast<int>((reports.size() + PER_ROW - 1) / PER_ROW);
        Engine::Gfx::Image sheet(PER_ROW * 2 * CELL_W, lines * CELL_H);
        for (size_t i = 0; i < reports.size(); ++i) {
            // Level index 5 falls in column 1 of row 1, so its first frame starts at x = 540, y =
            // 480 and its last one a cell further right.
            int cx = static_cast<int>(i % PER_ROW) * 2 * CELL_W, cy = static_cast<int>(i / PER_ROW) * CELL_H;
            Blit(sheet, reports[i].firstFrame, cx, cy);
            Blit(sheet, reports[i].lastFrame, cx + CELL_W, cy);
        }
        std::string error;
        // A sheet that cannot be written fails the run even when every level passed, and the
        // closing summary is then not printed.
        if (!Engine::Gfx::SavePng(sheet, sheetPath, &error)) {
            std::fprintf(stderr, "No contact sheet: %s\n", error.c_str());
            return 1;
        }
        std::printf("contact sheet: %s\n", sheetPath.c_str());
    }
    std::printf("%zu level(s) checked, %d problem(s)\n", reports.size(), problems);
    return problems == 0 ? 0 : 1;
}
