#include "audio/sound_clip_bank.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "audio/clip_recipes.h"
#include "platform/audio/audio_output.h"

namespace SoundClipBank {

namespace {
// The float rendering is a temporary: it is gone when the clip is made. The clip's conversion also guards
// the output range, whatever a recipe does.
Engine::AudioClipPtr Make(const ClipRecipe& recipe, bool keepSamples) {
    const Engine::Synth::Buffer b = recipe.build();
    if (!keepSamples) {
        return std::make_shared<const Engine::AudioClip>(
            Engine::AudioClip::LengthOnly(recipe.name, b.sampleRate, b.samples.size()));
    }
    return std::make_shared<const Engine::AudioClip>(recipe.name, b.sampleRate, b.samples);
}
}  // namespace

std::vector<Engine::AudioClipPtr> BuildAll(int threads, bool keepSamples) {
    const auto& recipes = ClipRecipes();
    std::vector<Engine::AudioClipPtr> clips(recipes.size());
    if (threads <= 1) {
        for (size_t i = 0; i < recipes.size(); ++i) clips[i] = Make(recipes[i], keepSamples);
        return clips;
    }
    // Each worker takes the next unmade clip; the tune is first in line, being the longest.
    std::atomic<size_t> next{0};
    std::vector<size_t> order(recipes.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_partition(order.begin(), order.end(),
                          [&](size_t i) { return recipes[i].kind == ClipKind::MUSIC; });
    auto work = [&] {
        for (size_t k; (k = next.fetch_add(1)) < order.size();)
            clips[order[k]] = Make(recipes[order[k]], keepSamples);
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    return clips;
}

const std::vector<Engine::AudioClipPtr>& Shared() {
    static const std::vector<Engine::AudioClipPtr> clips = [] {
        const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
        return BuildAll(static_cast<int>(std::min(hw, 4u)),
                        Engine::AudioOutput::Get().backend().needsSamples());
    }();
    return clips;
}

}  // namespace SoundClipBank
