// Cost of making the game's sounds at start, all together and one by one.

#include <benchmark/benchmark.h>

#include "audio/clip_recipes.h"
#include "audio/sound_clip_bank.h"

namespace {

void BM_BuildAllClipsOneThread(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(SoundClipBank::BuildAll(1));
}
BENCHMARK(BM_BuildAllClipsOneThread)->Unit(benchmark::kMillisecond);

void BM_BuildAllClipsFourThreads(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(SoundClipBank::BuildAll(4));
}
BENCHMARK(BM_BuildAllClipsFourThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BuildClip(benchmark::State& state) {
    const ClipRecipe& recipe = ClipRecipes()[static_cast<size_t>(state.range(0))];
    state.SetLabel(recipe.name);
    for (auto _ : state) benchmark::DoNotOptimize(recipe.build());
}
BENCHMARK(BM_BuildClip)->DenseRange(0, CLIP_COUNT - 1)->Unit(benchmark::kMicrosecond);

}  // namespace
