#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/audio/audio_output.h"
#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/runtime.h"
#include "platform/engine/time.h"

namespace Engine {

QUARTET_COMPONENT(AudioSource, "Engine.AudioSource", Component);

namespace {
std::map<std::string, AudioClipPtr>& ClipTable() {
    // Built on first use, so clips can be registered during static initialisation too.
    static std::map<std::string, AudioClipPtr> table;
    return table;
}
}  // namespace

void AudioClips::Register(AudioClipPtr clip) {
    // std::move is just a cast here: the pointer is emptied inside the assignment, after name()
    // has supplied the key.
    if (clip) ClipTable()[clip->name()] = std::move(clip);
}

AudioClipPtr AudioClips::Find(const std::string& name) {
    auto it = ClipTable().find(name);
    return it == ClipTable().end() ? nullptr : it->second;
}

void AudioClips::Clear() {
    ClipTable().clear();
}

namespace {
// The run's audio clock: made by the first source of a run, gone with the run.
class AudioRun {
public:
    AudioRun() : owner_(Runtime::Current()) {
        // Sources of an earlier frame loop are gone: their voices go with them.
        AudioOutput::Get().StopAll();
        // Voices follow the frame clock unscaled, as a sound device would: a paused game does not stretch
        // sounds.
        hook_ = owner_.AddHook(
            Phase::INPUT, [](float) { AudioOutput::Get().Update(Time::unscaledDeltaTime()); }, -100);
    }
    // The hook is removed from the runtime it was added to, which is why that reference is kept.
    ~AudioRun() { owner_.RemoveHook(hook_); }
    AudioRun(const AudioRun&) = delete;
    AudioRun& operator=(const AudioRun&) = delete;

private:
    Runtime& owner_;
    int hook_ = 0;
};
}  // namespace

void EnsureAudioHook() {
    // Without a runtime there is no frame loop to hook into, and nothing is done.
    if (Runtime::Exists()) Runtime::Current().Service<AudioRun>();
}

void AudioSource::Serialize(Fields& f) {
    f("clip", clipName_);
    f("output", output_);
    f("loop", loop_);
    f("volume", volume_);
    f("playOnAwake", playOnAwake_);
    if (f.Loading()) {
        // A volume that is not finite loads as 1, since clamp would not catch a NaN.
        volume_ = std::isfinite(volume_) ? std::clamp(volume_, 0.0f, 1.0f) : 1.0f;
        if (!clipName_.empty()) {
            clip_ = AudioClips::Find(clipName_);
            if (!clip_) Log::Warning("AudioSource: no clip named \"" + clipName_ + "\"");
        }
    }
}

void AudioSource::Awake() {
    EnsureAudioHook();
    if (playOnAwake_) Play();
}

void AudioSource::OnDisable() {
    // Disabling and destroying may both call Stop; the second call finds NO_VOICE and does
    // nothing.
    Stop();
}
void AudioSource::OnDestroy() {
    Stop();
}

void AudioSource::SetClip(AudioClipPtr clip) {
    clip_ = std::move(clip);
    // Assigned in place: the name's room is kept from clip to clip.
    if (clip_)
        clipName_.assign(clip_->name());
    else
        clipName_.clear();
}

void AudioSource::SetVolume(float volume) {
    if (!std::isfinite(volume)) return;
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (voice_ != NO_VOICE) AudioOutput::Get().SetVolume(voice_, volume_);
}

void AudioSource::SetOutput(std::string group) {
    output_ = std::move(group);
    if (voice_ != NO_VOICE)
        AudioOutput::Get().SetGroup(voice_, AudioOutput::Get().mixer().FindGroup(output_));
}

void AudioSource::Play() {
    // This must come before the voice starts: when it creates the run's AudioRun, that constructor
    // stops everything playing.
    EnsureAudioHook();
    Stop();
    // Stop has already run, so a Play that cannot start still ends the earlier sound.
    if (!clip_ || !isActiveAndEnabled()) return;
    AudioOutput& out = AudioOutput::Get();
    // An unknown group name gives -1 here, which AudioOutput plays at the master gain.
    voice_ = out.Play(clip_, loop_, out.mixer().FindGroup(output_), volume_);
}

void AudioSource::Stop() {
    if (voice_ == NO_VOICE) return;
    AudioOutput::Get().Stop(voice_);
    voice_ = NO_VOICE;
}

bool AudioSource::isPlaying() const {
    // voice_ stays set after a one-shot has ended, so the output has to be asked.
    return voice_ != NO_VOICE && AudioOutput::Get().IsPlaying(voice_);
}

}  // namespace Engine
