/*
 * Converts float samples to 16-bit PCM and publishes them to readers through one atomic flag. The
 * public constructor fills a clip at once, while a pending clip is filled later by Deliver,
 * perhaps on another thread. Readers get the PCM through samples(), which checks the flag first
 * and hands out an empty vector until it is set.
 */
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

namespace Engine {

// A rate of zero or less becomes 1, so length() never divides by zero. A clip of no samples has
// nothing to wait for and starts ready.
AudioClip::AudioClip(std::string name, int sampleRate, size_t sampleCount, bool pending)
    : name_(std::move(name)),
      sampleRate_(sampleRate > 0 ? sampleRate : 1),
      sampleCount_(sampleCount),
      pending_(pending),
      ready_(sampleCount == 0) {}

AudioClip::AudioClip(std::string name, int sampleRate, const std::vector<float>& samples)
    : AudioClip(std::move(name), sampleRate, samples.size(), false) {
    pcm_.resize(samples.size());
    std::transform(samples.begin(), samples.end(), pcm_.begin(), ToPcm);
    ready_.store(true, std::memory_order_release);
}

AudioClip::AudioClip(AudioClip&& other) noexcept
    : name_(std::move(other.name_)),
      sampleRate_(other.sampleRate_),
      sampleCount_(other.sampleCount_),
      pending_(other.pending_),
      ready_(other.ready_.load()),
      pcm_(std::move(other.pcm_)) {}

AudioClip AudioClip::LengthOnly(std::string name, int sampleRate, size_t sampleCount) {
    return AudioClip(std::move(name), sampleRate, sampleCount, false);
}

std::shared_ptr<AudioClip> AudioClip::Pending(std::string name, int sampleRate, size_t sampleCount) {
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), sampleRate, sampleCount, true));
}

const std::vector<int16_t>& AudioClip::samples() const {
    static const std::vector<int16_t> none;
    return hasSamples() ? pcm_ : none;
}

void AudioClip::Deliver(const std::vector<float>& samples) {
    if (!pending_ || delivering_.exchange(true)) return;
    // Readers look at the PCM only after seeing ready_, so it is written in full before that flag.
    pcm_.assign(sampleCount_, 0);
    // With 100 samples announced, a delivery of 80 leaves 20 zeros at the end.
    std::transform(samples.begin(),
                   samples.begin() + static_cast<std::ptrdiff_t>(std::min(samples.size(), sampleCount_)),
                   pcm_.begin(), ToPcm);
    ready_.store(true, std::memory_order_release);
}

int16_t AudioClip::ToPcm(float sample) {
    if (!std::isfinite(sample)) return 0;
    // 0.5 gives 16383.5, which rounds to 16384; -1 gives -32767, so -32768 never occurs.
    return static_cast<int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * PCM_FULL_SCALE));
}

}  // namespace Engine
