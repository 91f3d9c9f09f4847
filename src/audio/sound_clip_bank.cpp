#include "audio/sound_clip_bank.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "audio/clip_recipes.h"

namespace SoundClipBank {

namespace {
Engine::AudioClipPtr Make(const ClipRecipe& recipe) {
    Engine::Synth::Buffer b = recipe.build();
    // Recipes normalise below full scale; this guards the output range whatever a recipe does.
    for (float& s : b.samples) s = std::clamp(s, -1.0f, 1.0f);
    return std::make_shared<const Engine::AudioClip>(recipe.name, b.sampleRate, std::move(b.samples));
}
}  // namespace

std::vector<Engine::AudioClipPtr> BuildAll(int threads) {
    const auto& recipes = ClipRecipes();
    std::vector<Engine::AudioClipPtr> clips(recipes.size());
    if (threads <= 1) {
        for (size_t i = 0; i < recipes.size(); ++i) clips[i] = Make(recipes[i]);
        return clips;
    }
    // Each worker takes the next unmade clip; the tune is first in line, being the longest.
    std::atomic<size_t> next{0};
    std::vector<size_t> order(recipes.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_partition(order.begin(), order.end(),
                          [&](size_t i) { return recipes[i].kind == ClipKind::MUSIC; });
    auto work = [&] {
        for (size_t k; (k = next.fetch_add(1)) < order.size();) clips[order[k]] = Make(recipes[order[k]]);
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
        return BuildAll(static_cast<int>(std::min(hw, 4u)));
    }();
    return clips;
}

}  // namespace SoundClipBank
