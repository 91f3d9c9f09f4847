#pragma once
// A component that plays one clip at a time through a mixer group. Scene data names the clip (from the clip
// registry) and the group by name:
//   {"type": "Engine.AudioSource", "fields": {"clip": "BGM", "output": "Music", "loop": true, "volume": 1}}
// Playing again restarts the clip; disabling or destroying the source stops it. isPlaying() turns false when
// a one-shot clip has played to its end (in game frames on the null backend).

#include <string>

#include "platform/audio/audio_backend.h"
#include "platform/engine/component.h"

namespace Engine {

class AudioSource : public Component {
public:
    // Room for a clip's name, so that a pooled source given clip after clip never allocates for it.
    AudioSource() { clipName_.reserve(63); }
    void Serialize(Fields& f) override;
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

    const AudioClipPtr& clip() const { return clip_; }
    // Sets the clip; a playing clip goes on until the next Play or Stop.
    void SetClip(AudioClipPtr clip);
    bool loop() const { return loop_; }
    // Takes effect at the next Play.
    void SetLoop(bool loop) { loop_ = loop; }
    float volume() const { return volume_; }
    void SetVolume(float volume);
    const std::string& output() const { return output_; }
    void SetOutput(std::string group);

    // Starts the clip from its beginning (stopping what this source played before). Without a clip, or on an
    // inactive or disabled source, nothing plays.
    void Play();
    void Stop();
    bool isPlaying() const;
    // The voice this source last started (for inspection), or NO_VOICE.
    VoiceId voice() const { return voice_; }

private:
    AudioClipPtr clip_;
    std::string clipName_;
    std::string output_;
    bool loop_ = false;
    bool playOnAwake_ = false;
    float volume_ = 1.0f;
    VoiceId voice_ = NO_VOICE;
};

// Clips by name, so that scene data can name them. Registering a name again replaces its clip.
class AudioClips {
public:
    static void Register(AudioClipPtr clip);
    static AudioClipPtr Find(const std::string& name);
    static void Clear();
};

// Makes sure the running frame loop advances the sound output every frame. Sources call it themselves.
void EnsureAudioHook();

}  // namespace Engine
