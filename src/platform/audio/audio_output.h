#pragma once
// The process's sound output: one mixer and one backend. Sources play through it; it keeps each voice's
// gain equal to the source volume times its mixer group's gain, and moves the backend on once per frame.
// It starts with the null backend, so nothing touches a sound device unless windowed play asks for one.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_mixer.h"

namespace Engine {

class AudioOutput {
public:
    static AudioOutput& Get();

    AudioMixer& mixer() { return mixer_; }
    AudioBackend& backend() { return *backend_; }

    // Swaps the backend; voices of the old one are stopped. A null pointer installs the null backend.
    void UseBackend(std::unique_ptr<AudioBackend> backend);
    // Opens the sound device for windowed play. On failure keeps the current backend, puts the reason in
    // `error` and returns false; the game then runs silent.
    bool OpenDevice(std::string& error);
    // Back to the null backend (closes the device if one is open) with a fresh mixer: for tests and shutdown.
    void Reset();

    // Plays a clip routed to a mixer group (an index of mixer(); an unknown group plays at the master gain).
    VoiceId Play(const AudioClipPtr& clip, bool loop, int group, float volume);
    void Stop(VoiceId voice);
    void StopAll();
    bool IsPlaying(VoiceId voice) const;
    void SetVolume(VoiceId voice, float volume);
    void SetGroup(VoiceId voice, int group);
    // Current linear gain given to a voice (volume × group gain), or 0 if it is not playing.
    float GainOf(VoiceId voice) const;

    // Once per frame with the frame's game time: advances the backend and follows mixer changes.
    void Update(double seconds);

private:
    AudioOutput();
    struct Tracked {
        VoiceId id;
        int group;
        float volume;
    };
    float GroupGain(int group) const;
    Tracked* Find(VoiceId voice);
    void RefreshGains();

    AudioMixer mixer_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<Tracked> voices_;
    uint64_t seenRevision_ = 0;
};

}  // namespace Engine
