// The heaviest pin-pulling level by drops (PullThePin_15): its scripted solution simulated headless, and a
// frame drawn offscreen at 540 × 960 with the liquids out and flowing.
#include "level_session.h"

namespace {

const char* LEVEL = "PullThePin_15";

void BM_PullThePinHeaviestLevelSimulated(benchmark::State& state) {
    Bench::SimulateToEnd(state, LEVEL, Bench::SolutionScript(LEVEL), true);
}
BENCHMARK(BM_PullThePinHeaviestLevelSimulated)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PullThePinHeaviestLevelFrame(benchmark::State& state) {
    Bench::DrawFrameAt(state, LEVEL, Bench::SolutionScript(LEVEL), 3.0f);
}
BENCHMARK(BM_PullThePinHeaviestLevelFrame)->Unit(benchmark::kMillisecond);

}  // namespace
