#pragma once
// Backend for headless runs: nothing is heard and no device is opened. A voice plays for its clip's length in
// game time (the time passed to Advance), so tests can watch playback frame by frame and get the same answer
// on every run.

#include <map>

#include "platform/audio/audio_backend.h"
#include "platform/engine/recycling_allocator.h"

namespace Engine {

class NullAudioBackend : public AudioBackend {
public:
    const char* name() const override { return "null"; }
    bool needsSamples() const override { return false; }
    VoiceId Play(const AudioClipPtr& clip, bool loop, float gain) override;
    void Stop(VoiceId voice) override;
    void StopAll() override { voices_.clear(); }
    bool IsPlaying(VoiceId voice) const override { return voices_.count(voice) != 0; }
    void SetGain(VoiceId voice, float gain) override;
    void Advance(double seconds) override;

    // Inspection for tests and the debug view.
    int playingCount() const { return static_cast<int>(voices_.size()); }
    // Gain of a playing voice, or -1 if it is not playing.
    float GainOf(VoiceId voice) const;
    // Seconds played into the clip (wrapped for loops), or -1 if not playing.
    double PositionOf(VoiceId voice) const;

private:
    struct Voice {
        AudioClipPtr clip;
        bool loop;
        float gain;
        double position;
    };
    // A voice per sound played: the nodes are recycled.
    std::map<VoiceId, Voice, std::less<VoiceId>, RecyclingAllocator<std::pair<const VoiceId, Voice>>> voices_;
    VoiceId next_ = 1;
};

}  // namespace Engine
