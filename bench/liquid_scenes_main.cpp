// quartet-liquid-scenes: runs the liquid scenes (liquid_scenes.h) on our particle liquid (either model) and
// on bare Box2D and prints one table, a line per scene, engine and count, as each finishes. A column a scene
// does not measure reads "-". Run it on one core (taskset -c 2 ...) to read the step costs as the goals mean
// them.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "liquid_scenes.h"

namespace {

using namespace LiquidScenes;

// Header and rows both take their widths from here, which keeps them aligned: a name of two
// letters gets 6, one of eight gets 8. A longer cell is not cut but pushes the rest of its line
// right.
size_t Width(const std::string& column) {
    return std::max<size_t>(column.size(), 6);
}

void PrintHeader() {
    std::printf("%-7s %-8s %-5s", "scene", "engine", "drops");
    for (const std::string& c : Columns()) std::printf(" %*s", static_cast<int>(Width(c)), c.c_str());
    std::printf("\n");
}

// Walks Columns() rather than the row's own cells, so the order matches the header; a cell under a
// name not in Columns() is not printed.
void PrintRow(const Row& row) {
    std::printf("%-7s %-8s %-5s", row.scene.c_str(), row.engine.c_str(), row.drops.c_str());
    for (const std::string& c : Columns()) {
        const auto it = row.cells.find(c);
        std::printf(" %*s", static_cast<int>(Width(c)), it == row.cells.end() ? "-" : it->second.c_str());
    }
    std::printf("\n");
    // Without the flush, rows sent to a pipe or a file would sit in the buffer while later scenes
    // run.
    std::fflush(stdout);
}

// One line per series, each point as seconds:value with the value to three significant digits, so
// 0.12345 at 1.5 s prints as 1.5:0.123.
void PrintSeries(const Row& row) {
    for (const auto& [name, points] : row.series) {
        std::printf("# %s %s %s %s:", row.scene.c_str(), row.engine.c_str(), row.drops.c_str(), name.c_str());
        for (const auto& [t, v] : points) std::printf(" %g:%.3g", t, v);
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"The liquid scenes on our particle liquid and on bare Box2D, side by side"};
    std::string scene = "all", engine = "both", modelName;
    // Zero stands for "not given"; the range check below keeps a user from passing it.
    int drops = 0;
    uint32_t seed = 1;
    bool quick = false, trace = false;
    std::vector<std::string> names{"all"};
    for (const SceneInfo& s : Scenes()) names.push_back(s.name);
    app.add_option("--scene", scene, "the scene to run")->check(CLI::IsMember(names));
    app.add_option("--drops", drops, "this many drops instead of the scene's counts")
        ->check(CLI::Range(1, 1000000));
    app.add_option("--engine", engine, "ours, box2d or both")
        ->check(CLI::IsMember({"ours", "box2d", "both"}));
    app.add_option("--model", modelName, "our liquid's model: contacts or pressure (default: the world's)")
        ->check(CLI::IsMember({"contacts", "pressure"}));
    app.add_option("--seed", seed, "another jitter of the starts (1: the README's figures)")
        ->check(CLI::Range(1u, 1000000u));
    app.add_flag("--quick", quick, "small counts and short runs: a smoke run of a few seconds");
    app.add_flag("--trace", trace, "after a row, what its scene saw over time (lines starting with #)");
    // On a bad option or --help this macro prints the message and returns from main.
    CLI11_PARSE(app, argc, argv);
    LiquidModel model = DefaultModel();
    // The result can be ignored, as the option's check admits only the two names ModelByName
    // knows.
    if (!modelName.empty()) ModelByName(modelName, &model);

    std::vector<EngineKind> engines;
    // Each test excludes the other engine, so "both" passes the two of them, ours first.
    if (engine != "box2d") engines.push_back(EngineKind::OURS);
    if (engine != "ours") engines.push_back(EngineKind::BOX2D);

    PrintHeader();
    for (const SceneInfo& s : Scenes()) {
        if (scene != "all" && scene != s.name) continue;
        // An explicit --drops wins over --quick for the count, but quick still reaches RunScene
        // and can shorten the run.
        std::vector<int> counts = drops > 0 ? std::vector<int>{drops} : quick ? s.quickCounts : s.counts;
        std::vector<Row> rows;
        for (int n : counts) {
            for (EngineKind kind : engines) {
                Row row;
                RunScene(s.name, n, kind, model, quick, seed, &row);
                PrintRow(row);
                if (trace) PrintSeries(row);
                rows.push_back(row);
            }
        }
        // A slope needs at least two counts, so a run with --drops prints no growth rows. The rows
        // of all engines go in together, and the name picks one engine's.
        if (s.name == "tank" && counts.size() > 1) {
            for (EngineKind kind : engines) PrintRow(GrowthRow(rows, EngineName(kind, model)));
        }
    }
    return 0;
}
