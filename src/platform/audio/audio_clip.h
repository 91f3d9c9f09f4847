#pragma once
// A sound held in memory as mono 16-bit PCM, made once from float samples in [-1, 1]. A clip may also hold
// its length alone: a backend that never sounds anything (the null backend) needs nothing more, and the
// samples are nearly all of a clip's memory. A pending clip has its length at once and its samples later,
// delivered once by whoever makes them (on any thread); until then it plays as silence.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AudioClip {
public:
    // Full scale of the PCM: a float sample of 1 is this value.
    static constexpr int PCM_FULL_SCALE = 32767;

    // Converts float samples to PCM, rounding, clamping to [-1, 1] and reading anything not finite as 0.
    AudioClip(std::string name, int sampleRate, const std::vector<float>& samples);
    AudioClip(AudioClip&& other) noexcept;
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;
    // A clip of `sampleCount` samples that keeps no PCM.
    static AudioClip LengthOnly(std::string name, int sampleRate, size_t sampleCount);
    // A clip of `sampleCount` samples whose PCM arrives through Deliver.
    static std::shared_ptr<AudioClip> Pending(std::string name, int sampleRate, size_t sampleCount);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    // Whether the PCM is held; samples() is empty when it is not.
    bool hasSamples() const { return ready_.load(std::memory_order_acquire); }
    // Whether the PCM is still to come (a pending clip before its delivery).
    bool awaitsSamples() const { return pending_ && !hasSamples(); }
    const std::vector<int16_t>& samples() const;
    size_t sampleCount() const { return sampleCount_; }
    // Length in seconds.
    float length() const { return static_cast<float>(sampleCount_) / static_cast<float>(sampleRate_); }

    // Hands a pending clip its samples, converted as the constructor does; the clip keeps its announced
    // length (a shorter rendering is padded with silence, a longer one cut). Only the first delivery counts;
    // a clip that is not pending ignores it.
    void Deliver(const std::vector<float>& samples);

    static int16_t ToPcm(float sample);

private:
    AudioClip(std::string name, int sampleRate, size_t sampleCount, bool pending);
    std::string name_;
    int sampleRate_;
    size_t sampleCount_;
    bool pending_ = false;
    std::atomic<bool> ready_{false};
    std::atomic<bool> delivering_{false};
    std::vector<int16_t> pcm_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace Engine
