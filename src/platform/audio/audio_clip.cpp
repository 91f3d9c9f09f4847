#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

namespace Engine {

AudioClip::AudioClip(std::string name, int sampleRate, size_t sampleCount)
    : name_(std::move(name)), sampleRate_(sampleRate > 0 ? sampleRate : 1), sampleCount_(sampleCount) {}

AudioClip::AudioClip(std::string name, int sampleRate, const std::vector<float>& samples)
    : AudioClip(std::move(name), sampleRate, samples.size()) {
    pcm_.resize(samples.size());
    std::transform(samples.begin(), samples.end(), pcm_.begin(), ToPcm);
}

AudioClip AudioClip::LengthOnly(std::string name, int sampleRate, size_t sampleCount) {
    return AudioClip(std::move(name), sampleRate, sampleCount);
}

int16_t AudioClip::ToPcm(float sample) {
    if (!std::isfinite(sample)) return 0;
    return static_cast<int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * PCM_FULL_SCALE));
}

}  // namespace Engine
