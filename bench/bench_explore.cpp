// The level explorer: every play of a pin level, and of every pin level, with one process and with four.
// The heaviest shipped level is the one with the most moves (the most plays).

#include <benchmark/benchmark.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/level_explore.h"

namespace {

// Level names come from the game's own config under this folder, and both benchmarks pass them to
// the explorer with a job count taken from the benchmark argument. One benchmark first picks a
// single level by move count; the other walks the full list.
const std::string ASSETS = std::string(QUARTET_SOURCE_DIR) + "/assets";

// Parsing with exceptions off turns a missing or malformed file into a discarded value, which
// fails the object test and gives an empty list.
std::vector<std::string> PinLevels() {
    std::ifstream in(ASSETS + "/StreamingAssets/Config/data.json");
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    std::vector<std::string> out;
    if (j.is_object() && j.contains("levelsData"))
        for (const auto& n : j["levelsData"])
            if (n.is_string() && n.get<std::string>().rfind("PullThePin_", 0) == 0)
                out.push_back(n.get<std::string>());
    return out;
}

Quartet::ExploreOptions Jobs(int jobs) {
    Quartet::ExploreOptions o;
    o.jobs = jobs;
    return o;
}

void BM_ExploreHeaviestPinLevel(benchmark::State& state) {
    // Static, so the search runs once, outside the timed loop, and later calls with either job
    // count reuse its answer.
    static const std::string heaviest = [] {
        std::string best;
        size_t most = 0;
        for (const std::string& l : PinLevels()) {
            Quartet::ExploreOptions plays = Jobs(4);
            plays.playsOnly = true;
            const size_t n = Quartet::LevelExplore::Explore(ASSETS, l, plays).moves.size();
            // Strictly greater, so the first level listed wins a tie.
            if (n > most) most = n, best = l;
        }
        return best;
    }();
    state.SetLabel(heaviest);
    uint64_t runs = 0;
    for (auto _ : state) {
        Quartet::ExploreReport r =
            Quartet::LevelExplore::Explore(ASSETS, heaviest, Jobs(static_cast<int>(state.range(0))));
        for (const auto& t : r.tallies) runs += t.runs;
    }
    // Divides the sum by the iterations: 3 iterations of 400 runs add up to 1200 and show 400.
    state.counters["runs"] =
        benchmark::Counter(static_cast<double>(runs), benchmark::Counter::kAvgIterations);
}
// Wall time, since CPU time of this process would miss work done in others.
BENCHMARK(BM_ExploreHeaviestPinLevel)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExploreEveryPinLevel(benchmark::State& state) {
    const std::vector<std::string> levels = PinLevels();
    for (auto _ : state)
        for (const std::string& l : levels)
            benchmark::DoNotOptimize(
                Quartet::LevelExplore::Explore(ASSETS, l, Jobs(static_cast<int>(state.range(0)))));
    state.SetLabel(std::to_string(levels.size()) + " levels");
}
BENCHMARK(BM_ExploreEveryPinLevel)
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
