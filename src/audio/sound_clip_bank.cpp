#include "audio/sound_clip_bank.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "audio/clip_recipes.h"
#include "platform/audio/audio_output.h"

namespace SoundClipBank {

namespace {

// The order in which workers take the clips: the tune first, being by far the longest.
std::vector<size_t> LongestFirst() {
    const auto& recipes = ClipRecipes();
    std::vector<size_t> order(recipes.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_partition(order.begin(), order.end(),
                          [&](size_t i) { return recipes[i].kind == ClipKind::MUSIC; });
    return order;
}

// Runs `make(i)` for every recipe index on `threads` threads (the caller's among them), each taking the next
// index in line until `stop` is set.
template <typename F>
void ForEachRecipe(int threads, const std::atomic<bool>& stop, F make) {
    const std::vector<size_t> order = LongestFirst();
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t k; !stop.load(std::memory_order_relaxed) && (k = next.fetch_add(1)) < order.size();)
            make(order[k]);
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
}

}  // namespace

std::vector<Engine::AudioClipPtr> BuildAll(int threads, bool keepSamples) {
    const auto& recipes = ClipRecipes();
    std::vector<Engine::AudioClipPtr> clips(recipes.size());
    if (!keepSamples) {
        for (size_t i = 0; i < recipes.size(); ++i) {
            clips[i] = std::make_shared<const Engine::AudioClip>(Engine::AudioClip::LengthOnly(
                recipes[i].name, Engine::Synth::DEFAULT_SAMPLE_RATE, recipes[i].sampleCount));
        }
        return clips;
    }
    // The float rendering is a temporary: it is gone when the clip is made. The clip's conversion also guards
    // the output range, whatever a recipe does.
    const std::atomic<bool> never{false};
    ForEachRecipe(std::max(1, threads), never, [&](size_t i) {
        const Engine::Synth::Buffer b = recipes[i].build();
        clips[i] = std::make_shared<const Engine::AudioClip>(recipes[i].name, b.sampleRate, b.samples);
    });
    return clips;
}

struct BackgroundBuild::Work {
    std::atomic<bool> stop{false};
    std::thread runner;
};

BackgroundBuild::BackgroundBuild(int threads) : work_(std::make_unique<Work>()) {
    const auto& recipes = ClipRecipes();
    std::vector<std::shared_ptr<Engine::AudioClip>> pending;
    for (const ClipRecipe& r : recipes) {
        pending.push_back(
            Engine::AudioClip::Pending(r.name, Engine::Synth::DEFAULT_SAMPLE_RATE, r.sampleCount));
        clips_.push_back(pending.back());
    }
    // One runner thread leads the workers, so that the caller returns at once.
    work_->runner = std::thread([pending = std::move(pending), threads, &stop = work_->stop] {
        ForEachRecipe(std::max(1, threads), stop,
                      [&](size_t i) { pending[i]->Deliver(ClipRecipes()[i].build().samples); });
    });
}

void BackgroundBuild::Wait() {
    if (work_->runner.joinable()) work_->runner.join();
}

BackgroundBuild::~BackgroundBuild() {
    work_->stop.store(true);
    Wait();
}

const std::vector<Engine::AudioClipPtr>& Shared() {
    static const bool withSamples = Engine::AudioOutput::Get().backend().needsSamples();
    if (!withSamples) {
        static const std::vector<Engine::AudioClipPtr> lengths = BuildAll(1, false);
        return lengths;
    }
    const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
    static const BackgroundBuild build(static_cast<int>(std::min(hw, 4u)));
    return build.clips();
}

}  // namespace SoundClipBank
