#pragma once
// Where voices actually sound. A voice is one playing clip; it is addressed by an id that is never reused,
// so asking about a voice that has ended is safe and answers "not playing".

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/audio_clip.h"

namespace Engine {

using VoiceId = uint64_t;
constexpr VoiceId NO_VOICE = 0;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // Whether this backend plays a clip's samples. One that does not (the null backend) only needs a clip's
    // length, so clips made for it can leave their PCM out.
    virtual bool needsSamples() const = 0;
    // Starts a clip at `gain` (linear, 0 = silent). Returns NO_VOICE if the voice could not be started.
    virtual VoiceId Play(const AudioClipPtr& clip, bool loop, float gain) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void StopAll() = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    virtual void SetGain(VoiceId voice, float gain) = 0;
    // Moves the backend on by one frame of game time. A device backend plays in real time and ignores it.
    virtual void Advance(double seconds) = 0;
};

// The backend of the build's sound device (SDL_mixer on the desktop, Web Audio in a page). Null with the
// reason in `error` when no device can be opened.
std::unique_ptr<AudioBackend> OpenDeviceBackend(std::string& error);

}  // namespace Engine
