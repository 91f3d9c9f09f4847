// The heaviest water-pipe level (four hoses, the most tries): its scripted solution simulated headless, and a
// frame drawn offscreen at 540 × 960 with the first hoses joined and water spraying from every open end.
#include "level_session.h"

namespace {

const char* LEVEL = "WaterPipe_17";

void BM_WaterPipeHeaviestLevelSimulated(benchmark::State& state) {
    Bench::SimulateToEnd(state, LEVEL, Bench::SolutionScript(LEVEL), true);
}
BENCHMARK(BM_WaterPipeHeaviestLevelSimulated)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WaterPipeHeaviestLevelFrame(benchmark::State& state) {
    Bench::DrawFrameAt(state, LEVEL, Bench::SolutionScript(LEVEL), 3.2f);
}
BENCHMARK(BM_WaterPipeHeaviestLevelFrame)->Unit(benchmark::kMillisecond);

}  // namespace
