// The heavy level of the weapons, hazards and villains (PullThePin_Bench_Items): two laser ducks recast
// through a mirror, two guns looking every frame, walkers crossing portals, rocks between spring walls, 60
// drops of water, and at 6 s the gates pulled between four throwers and their targets. Its script is
// simulated headless to the level's end (lost to the throwers, at about 8 s), and a frame with everything at
// work (6.8 s: gates out, projectiles flying, lasers drawn, water settled) is drawn offscreen at 540 × 960.
#include "level_session.h"

namespace {

const char* LEVEL = "PullThePin_Bench_Items";
const char* SCRIPT = "bench/PullThePin_Bench_Items.script.json";

void BM_PullThePinItemsLevelSimulated(benchmark::State& state) {
    Bench::SimulateToEnd(state, LEVEL, SCRIPT, false);
}
BENCHMARK(BM_PullThePinItemsLevelSimulated)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PullThePinItemsLevelFrame(benchmark::State& state) {
    Bench::DrawFrameAt(state, LEVEL, SCRIPT, 6.8f);
}
BENCHMARK(BM_PullThePinItemsLevelFrame)->Unit(benchmark::kMillisecond);

}  // namespace
