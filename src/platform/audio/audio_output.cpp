/*
 * Passes playback to the current backend and remembers the group and volume of the voices it
 * started, so that their gains can be worked out again. Play adds an entry, Stop and StopAll
 * remove entries at once, and Update drops voices that ended by themselves. A mixer change reaches
 * playing voices at the next Update, found by comparing revisions, whereas SetVolume and SetGroup
 * act immediately.
 */
#include "platform/audio/audio_output.h"

#include <algorithm>

#include "platform/audio/null_audio_backend.h"

namespace Engine {

AudioOutput& AudioOutput::Get() {
    static AudioOutput output;
    return output;
}

AudioOutput::AudioOutput() : backend_(std::make_unique<NullAudioBackend>()) {}

void AudioOutput::UseBackend(std::unique_ptr<AudioBackend> backend) {
    backend_->StopAll();
    voices_.clear();
    backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
}

bool AudioOutput::OpenDevice(std::string& error) {
    auto device = OpenDeviceBackend(error);
    if (!device) return false;
    UseBackend(std::move(device));
    return true;
}

void AudioOutput::Reset() {
    UseBackend(nullptr);
    mixer_ = AudioMixer();
    // The new mixer counts its own revisions; a number kept from the old one could match a later
    // revision and hide a change.
    seenRevision_ = mixer_.revision();
}

float AudioOutput::GroupGain(int group) const {
    // EffectiveGain answers 0 for an unknown group, which would mute the voice, so such an index
    // falls back to group 0, the master.
    return group >= 0 && group < mixer_.groupCount() ? mixer_.EffectiveGain(group) : mixer_.EffectiveGain(0);
}

AudioOutput::Tracked* AudioOutput::Find(VoiceId voice) {
    auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Tracked& t) { return t.id == voice; });
    return it == voices_.end() ? nullptr : &*it;
}

VoiceId AudioOutput::Play(const AudioClipPtr& clip, bool loop, int group, float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    // A volume of 0.5 in a group at -20 dB (gain 0.1) starts at 0.05.
    VoiceId id = backend_->Play(clip, loop, volume * GroupGain(group));
    if (id != NO_VOICE) voices_.push_back({id, group, volume});
    return id;
}

void AudioOutput::Stop(VoiceId voice) {
    backend_->Stop(voice);
    std::erase_if(voices_, [&](const Tracked& t) { return t.id == voice; });
}

void AudioOutput::StopAll() {
    backend_->StopAll();
    voices_.clear();
}

bool AudioOutput::IsPlaying(VoiceId voice) const {
    return voice != NO_VOICE && backend_->IsPlaying(voice);
}

void AudioOutput::SetVolume(VoiceId voice, float volume) {
    if (Tracked* t = Find(voice)) {
        t->volume = std::clamp(volume, 0.0f, 1.0f);
        backend_->SetGain(voice, t->volume * GroupGain(t->group));
    }
}

void AudioOutput::SetGroup(VoiceId voice, int group) {
    if (Tracked* t = Find(voice)) {
        t->group = group;
        backend_->SetGain(voice, t->volume * GroupGain(group));
    }
}

float AudioOutput::GainOf(VoiceId voice) const {
    // An ended voice stays listed until the next Update, so the backend is asked first.
    if (!IsPlaying(voice)) return 0.0f;
    for (const auto& t : voices_) {
        if (t.id == voice) return t.volume * GroupGain(t.group);
    }
    return 0.0f;
}

void AudioOutput::RefreshGains() {
    for (const auto& t : voices_) backend_->SetGain(t.id, t.volume * GroupGain(t.group));
    seenRevision_ = mixer_.revision();
}

void AudioOutput::Update(double seconds) {
    backend_->Advance(seconds);
    // Runs after Advance, so voices that ended in this frame are gone before gains are refreshed.
    std::erase_if(voices_, [&](const Tracked& t) { return !backend_->IsPlaying(t.id); });
    if (mixer_.revision() != seenRevision_) RefreshGains();
}

}  // namespace Engine
