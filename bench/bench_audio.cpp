// Cost of making the game's sounds at start, all together and one by one. Windowed play keeps every clip's
// samples; headless play (the null backend) keeps lengths only.

#include <benchmark/benchmark.h>

#include "audio/clip_recipes.h"
#include "audio/sound_clip_bank.h"

namespace {

void BM_BuildAllClipsOneThread(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(SoundClipBank::BuildAll(1, true));
}
BENCHMARK(BM_BuildAllClipsOneThread)->Unit(benchmark::kMillisecond);

// What start-up pays: four workers, with the samples kept (windowed) or only the lengths (headless).
void BM_BuildAllClipsFourThreads(benchmark::State& state) {
    const bool keepSamples = state.range(0) != 0;
    state.SetLabel(keepSamples ? "samples" : "lengths");
    for (auto _ : state) benchmark::DoNotOptimize(SoundClipBank::BuildAll(4, keepSamples));
}
BENCHMARK(BM_BuildAllClipsFourThreads)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BuildClip(benchmark::State& state) {
    const ClipRecipe& recipe = ClipRecipes()[static_cast<size_t>(state.range(0))];
    state.SetLabel(recipe.name);
    for (auto _ : state) benchmark::DoNotOptimize(recipe.build());
}
BENCHMARK(BM_BuildClip)->DenseRange(0, CLIP_COUNT - 1)->Unit(benchmark::kMicrosecond);

}  // namespace
