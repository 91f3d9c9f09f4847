/*
 * Imitates playback by counting seconds. A voice is in the map exactly as long as it plays, so
 * stopping it, reaching its end and IsPlaying all come down to whether its entry exists.
 */
#include "platform/audio/null_audio_backend.h"

#include <cmath>

namespace Engine {

VoiceId NullAudioBackend::Play(const AudioClipPtr& clip, bool loop, float gain) {
    // Advance reads the clip's length without a check, so an empty pointer must not enter the map.
    if (!clip) return NO_VOICE;
    VoiceId id = next_++;
    voices_[id] = Voice{clip, loop, gain, 0.0};
    return id;
}

void NullAudioBackend::Stop(VoiceId voice) {
    voices_.erase(voice);
}

void NullAudioBackend::SetGain(VoiceId voice, float gain) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.gain = gain;
}

void NullAudioBackend::Advance(double seconds) {
    // Written as a negation so that a NaN is turned away as well.
    if (!(seconds > 0.0)) return;
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        const double length = v.clip->length();
        v.position += seconds;
        // The nanosecond of slack keeps frame times that add up to the length from missing it by rounding.
        if (v.position + 1e-9 >= length) {
            if (!v.loop) {
                it = voices_.erase(it);
                continue;
            }
            // A 2 s loop at 1.9 s that advances by 0.5 s reaches 2.4 and wraps to 0.4. A loop of
            // no length stays at 0, as fmod by zero gives NaN.
            v.position = length > 0.0 ? std::fmod(v.position, length) : 0.0;
        }
        ++it;
    }
}

float NullAudioBackend::GainOf(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? -1.0f : it->second.gain;
}

double NullAudioBackend::PositionOf(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? -1.0 : it->second.position;
}

}  // namespace Engine
