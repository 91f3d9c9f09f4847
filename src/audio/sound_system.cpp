/*
 * Turns requests for a numbered clip into playback on one of three mixer groups. Play() is the
 * centre: it takes the dedicated music source or asks FreeSource() for an idle pooled one, then
 * sets loop and clip before starting it. Awake() must set up the mixer, the source templates and
 * the clip list before anything can sound, and Start() then pushes the stored settings to the
 * mixer. Level changes pass through SetLevel(), which turns a volume into decibels, so `setting`
 * keeps the player's choice while the mixer holds what is heard at the moment.
 */
#include "audio/sound_system.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "audio/clip_recipes.h"
#include "audio/sound_clip_bank.h"
#include "base/logger.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/fields.h"
#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/engine/registry.h"
#include "platform/engine/transform.h"
#include "platform/storage/prefs.h"

using Engine::AudioSource;

QUARTET_COMPONENT(SoundSystem, "SoundSystem", Engine::Component);
QUARTET_METHOD(SoundSystem, "EnableMusic", &SoundSystem::EnableMusic);
QUARTET_METHOD(SoundSystem, "EnableSFX", &SoundSystem::EnableSFX);
QUARTET_METHOD(SoundSystem, "EnableAmb", &SoundSystem::EnableAmb);
QUARTET_METHOD(SoundSystem, "ReduceLoopTypeVolume", &SoundSystem::ReduceLoopTypeVolume);
QUARTET_METHOD(SoundSystem, "ResumeLoopTypeVolume", &SoundSystem::ResumeLoopTypeVolume);
QUARTET_METHOD(SoundSystem, "LowerBGMVolume", &SoundSystem::LowerBGMVolume);
QUARTET_METHOD(SoundSystem, "ResumeBGMVolume", &SoundSystem::ResumeBGMVolume);
QUARTET_METHOD(SoundSystem, "OnMasterVolumeChange", &SoundSystem::OnMasterVolumeChange);
QUARTET_METHOD(SoundSystem, "CheckMasterVolume", &SoundSystem::CheckMasterVolume);

// Shared by the whole class: the winning instance clears it in Awake() and sets it in OnDestroy(),
// so it returns to false when a new system takes over.
bool SoundSystem::isDestroy = false;
std::function<bool()> SoundSystem::otherAudioPlaying;

namespace {

constexpr const char* TAG = "[SoundSystem]";

// Both arguments are pasted into the JSON unescaped, so they must hold no quotes or backslashes.
// `group` becomes the output of the source.
Engine::TemplateRef DefaultPlayer(const char* name, const char* group) {
    const std::string json = std::string(R"({"name": ")") + name +
                             R"(", "components": [{"type": "Engine.AudioSource", "fields": {"output": ")" +
                             group + R"("}}]})";
    return Engine::Resources::TemplateFromJson(std::string("Audio/BuiltIn/") + name, json);
}

// NaN and both infinities become 0, so a broken volume means silence. The test comes first because
// std::clamp cannot order NaN.
float Clamp01(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

// The scale is linear in decibels: 1 gives 0 dB, 0.75 gives -20 and 0 gives -80. Clamping first
// keeps the result between those ends.
float SoundSystem::VolumeToDb(float volume) {
    return Clamp01(volume) * 80.0f - 80.0f;
}

void SoundSystem::Serialize(Engine::Fields& f) {
    f("clips", clipNames);
    f("MusicPlayer", MusicPlayer);
    f("SFXPlayerPreb", SFXPlayerPreb);
    f("AmbPlayerPreb", AmbPlayerPreb);
}

void SoundSystem::Awake() {
    // The first sound system wins; a later one removes its own object.
    SingletonComponent::Awake();
    // A duplicate must leave before registered_ is set, or its OnDestroy() would mark the running
    // service as destroyed.
    if (Instance() != this) return;
    registered_ = true;
    isDestroy = false;
    Engine::EnsureAudioHook();

    Mixer = &Engine::AudioOutput::Get().mixer();
    // The three groups come before the parameters that refer to them by name.
    Mixer->AddGroup("Music");
    Mixer->AddGroup("SFX");
    Mixer->AddGroup("Ambience");
    Mixer->ExposeParameter(MASTER_VOLUME, "Master");
    Mixer->ExposeParameter(MUSIC_VOLUME, "Music");
    Mixer->ExposeParameter(SFX_VOLUME, "SFX");
    Mixer->ExposeParameter(AMB_VOLUME, "Ambience");

    if (!MusicPlayer) {
        Engine::GameObject* go = Engine::GameObject::Create("MusicPlayer", &transform());
        AudioSource* music = go->AddComponent<AudioSource>();
        music->SetOutput("Music");
        MusicPlayer = Engine::Ref<AudioSource>(music);
    }
    if (!SFXPlayerPreb) SFXPlayerPreb = DefaultPlayer("SFXPlayer", "SFX");
    if (!AmbPlayerPreb) AmbPlayerPreb = DefaultPlayer("AmbPlayer", "Ambience");
    ResolveClips();
}

// Fills `clips` so that position equals identifier, which Play() uses as a direct index. The bank
// is registered before the names are looked up, so scene data can name its clips; a clip already
// registered under the same name is kept.
void SoundSystem::ResolveClips() {
    const auto& bank = SoundClipBank::Shared();
    for (const auto& c : bank) {
        if (!Engine::AudioClips::Find(c->name())) Engine::AudioClips::Register(c);
    }
    clips.clear();
    if (clipNames.empty()) {
        clips = bank;
        return;
    }
    for (const std::string& name : clipNames) {
        Engine::AudioClipPtr clip = Engine::AudioClips::Find(name);
        // The null clip is still pushed, since leaving it out would shift the later identifiers.
        // With A, B, C and B missing, C must stay at index 2.
        if (!clip) Quorbel::Logger::Error("No clip named \"" + name + "\"; its slot stays silent", TAG);
        clips.push_back(std::move(clip));
    }
}

// Parses into a local, so a failed parse leaves nothing half-read in `setting`. Going through the
// Enable methods sends a disabled channel to silence while its stored volume survives.
void SoundSystem::Start() {
    AudioSetting loaded;
    if (Engine::Prefs::HasKey(AUDIO_SETTING_KEY)) {
        if (!AudioSetting::FromJson(Engine::Prefs::GetString(AUDIO_SETTING_KEY), loaded)) {
            Quorbel::Logger::Error(std::string("The preference ") + AUDIO_SETTING_KEY +
                                       " holds no sound settings; the defaults apply",
                                   TAG);
            loaded = AudioSetting{};
        }
    }
    setting = loaded;
    CheckMasterVolume();
    EnableMusic(setting.musicEnabled);
    EnableSFX(setting.sfxEnabled);
    // The settings screen switches ambience together with music, so its stored state is applied here too.
    EnableAmb(setting.ambEnabled);
}

// Lava and water are started without looping and end by themselves. Dropping the handle lets the
// next PlaySingle call start the sound again; the source itself stays in the pool.
void SoundSystem::Update() {
    if (lavaSource && !lavaSource->isPlaying()) lavaSource.reset();
    if (waterSource && !waterSource->isPlaying()) waterSource.reset();
}

void SoundSystem::OnApplicationPause(bool paused) {
    // Setters change only the copy in memory; it is written to the preferences here. On return the
    // master level is worked out anew, because other audio may have started or stopped meanwhile.
    if (paused) {
        Engine::Prefs::SetString(AUDIO_SETTING_KEY, setting.ToJson());
        // Write through at once: a paused desktop or phone app may be closed without another frame.
        Engine::Prefs::Save();
    } else {
        CheckMasterVolume();
    }
}

void SoundSystem::OnDestroy() {
    // A duplicate removing itself leaves the registered service running, so only the registered one flags.
    if (registered_) isDestroy = true;
}

// Hands out a source that is idle now and adds one to the pool when none is. Entries whose object
// is gone or about to go are passed over. The caller has to start the source before asking again,
// or it would get the same one twice.
AudioSource* SoundSystem::FreeSource(std::vector<Engine::Ref<AudioSource>>& pool,
                                     const Engine::TemplateRef& prefab, const char* issue) {
    for (auto& entry : pool) {
        AudioSource* s = entry.get();
        if (s && !s->IsPendingDestroy() && !s->isPlaying()) {
            // A caller may have moved the source to another parent for its last sound, so it is
            // brought back before reuse.
            s->transform().SetParent(&transform());
            return s;
        }
    }
    Engine::GameObject* go = Engine::Instantiate(prefab, &transform());
    AudioSource* s = go ? go->GetComponent<AudioSource>() : nullptr;
    if (!s) {
        Quorbel::Logger::Error(issue, TAG);
        // Nothing else can use the broken instance; keep it from piling up on every play.
        if (go) Engine::Destroy(go);
        return nullptr;
    }
    s->transform().SetParent(&transform());
    pool.emplace_back(s);
    return s;
}

AudioSource* SoundSystem::Play(SoundType type, int id, bool loop) {
    // EMPTY (-1) ends here without a log entry, as does a number past the end of the list.
    if (id < 0 || static_cast<size_t>(id) >= clips.size()) return nullptr;
    AudioSource* source = nullptr;
    switch (type) {
        case SoundType::MUSIC:
            // Music has one source, so a new track takes over the one in use, while ambience and
            // effects can overlap.
            source = MusicPlayer.get();
            break;
        case SoundType::AMBIENCE:
            source = FreeSource(ambPool, AmbPlayerPreb, "AmbPlayerPreb had issue");
            break;
        case SoundType::SFX:
        default:
            source = FreeSource(sfxPool, SFXPlayerPreb, "SFXPlayerPreb had issue");
            break;
    }
    if (!source) return nullptr;
    source->SetLoop(loop);
    source->SetClip(clips[static_cast<size_t>(id)]);
    source->Play();
    return source;
}

AudioSource* SoundSystem::PlayRandomSFX(int from, int to) {
    // Both ends included; a reversed range plays `from`.
    const int pick = to >= from && to < INT_MAX ? Engine::Random::Range(from, to + 1) : from;
    return PlaySFX(pick);
}

// While the handle is held a call does nothing, so several spawners share one sound. If Play()
// returns nullptr the handle stays empty and the next call tries again.
void SoundSystem::PlaySingleLavaSFX() {
    if (!lavaSource)
        lavaSource = Engine::Ref<AudioSource>(
            Play(SoundType::SFX, static_cast<int>(ExSoundIDs::AMB_LAVA_LOOP), false));
}

void SoundSystem::PlaySingleWaterSFX() {
    if (!waterSource)
        waterSource =
            Engine::Ref<AudioSource>(Play(SoundType::SFX, static_cast<int>(ExSoundIDs::SFX_WATER), false));
}

// Stops for all users at once, as no count is kept. The stopped source is then idle and
// FreeSource() can hand it out again.
void SoundSystem::ForceStopLavaSFX() {
    if (!lavaSource) return;
    if (lavaSource->isPlaying()) lavaSource->Stop();
    lavaSource.reset();
}

void SoundSystem::ForceStopWaterSFX() {
    if (!waterSource) return;
    if (waterSource->isPlaying()) waterSource->Stop();
    waterSource.reset();
}

// Gas loops until stopped and counts its users, so each call needs one matching StopSingleGas().
// The count rises even when no source was found, which keeps the pairs balanced.
void SoundSystem::PlaySingleGasAmb() {
    if (!gasSource)
        gasSource = Engine::Ref<AudioSource>(PlayAmbience(static_cast<int>(ExSoundIDs::SFX_GAS_1), true));
    if (gasLinkedCount < INT32_MAX) ++gasLinkedCount;
}

// With two users the first stop goes from 2 to 1 and the loop plays on; the second reaches 0 and
// ends it. A surplus call gives -1, which is put back to 0 so that the next start counts properly.
void SoundSystem::StopSingleGas() {
    --gasLinkedCount;
    if (gasLinkedCount > 0) return;
    gasLinkedCount = 0;
    if (gasSource && gasSource->isPlaying()) gasSource->Stop();
    gasSource.reset();
}

// Before Awake() there is no mixer and nothing happens; Start() applies the stored levels later.
void SoundSystem::SetLevel(const char* parameter, float volume) {
    if (Mixer) Mixer->SetFloat(parameter, VolumeToDb(volume));
}

// Switching off lowers the group to -80 dB but neither stops the source nor touches musicVolume,
// so switching on restores the stored level. Effects and ambience work alike.
void SoundSystem::EnableMusic(bool enable) {
    setting.musicEnabled = enable;
    SetLevel(MUSIC_VOLUME, enable ? setting.musicVolume : 0.0f);
}

void SoundSystem::EnableSFX(bool enable) {
    setting.sfxEnabled = enable;
    SetLevel(SFX_VOLUME, enable ? setting.sfxVolume : 0.0f);
}

void SoundSystem::EnableAmb(bool enable) {
    setting.ambEnabled = enable;
    SetLevel(AMB_VOLUME, enable ? setting.ambVolume : 0.0f);
}

void SoundSystem::OnSoundStatusChanged(SoundType type, bool enable) {
    switch (type) {
        case SoundType::MUSIC:
            EnableMusic(enable);
            break;
        case SoundType::AMBIENCE:
            EnableAmb(enable);
            break;
        case SoundType::SFX:
        default:
            EnableSFX(enable);
            break;
    }
}

// With settingChange false the value reaches the mixer but is not remembered, which makes
// temporary lowering possible. While the channel is off the mixer is left alone, and a stored
// value takes effect at the next EnableMusic(true). The two methods below follow the same rule.
void SoundSystem::OnMusicVolumeChange(float value, bool settingChange) {
    value = Clamp01(value);
    if (settingChange) setting.musicVolume = value;
    if (setting.musicEnabled) SetLevel(MUSIC_VOLUME, value);
}

void SoundSystem::OnSFXVolumeChange(float value, bool settingChange) {
    value = Clamp01(value);
    if (settingChange) setting.sfxVolume = value;
    if (setting.sfxEnabled) SetLevel(SFX_VOLUME, value);
}

void SoundSystem::OnAmbVolumeChange(float value, bool settingChange) {
    value = Clamp01(value);
    if (settingChange) setting.ambVolume = value;
    if (setting.ambEnabled) SetLevel(AMB_VOLUME, value);
}

void SoundSystem::OnVolumeChanged(SoundType type, float volume) {
    switch (type) {
        case SoundType::MUSIC:
            OnMusicVolumeChange(volume, true);
            break;
        case SoundType::AMBIENCE:
            OnAmbVolumeChange(volume, true);
            break;
        case SoundType::SFX:
        default:
            OnSFXVolumeChange(volume, true);
            break;
    }
}

// `percent` is a factor applied to the stored volume, not to the current level. From 0.8, two
// calls with 0.5 both give 0.4; with forceSettingChange the first result becomes the new base and
// the second gives 0.2.
void SoundSystem::OnVolumeChangeByPercent(SoundType type, float percent, bool forceSettingChange) {
    switch (type) {
        case SoundType::MUSIC:
            OnMusicVolumeChange(setting.musicVolume * percent, forceSettingChange);
            break;
        case SoundType::AMBIENCE:
            OnAmbVolumeChange(setting.ambVolume * percent, forceSettingChange);
            break;
        case SoundType::SFX:
        default:
            OnSFXVolumeChange(setting.sfxVolume * percent, forceSettingChange);
            break;
    }
}

// Starting from the stored volume keeps repeated calls from adding up: a setting of 1 gives 0.8,
// or -16 dB, however often this runs. Effects are left as they are.
void SoundSystem::ReduceLoopTypeVolume() {
    OnAmbVolumeChange(setting.ambVolume * 0.8f, false);
    OnMusicVolumeChange(setting.musicVolume * 0.8f, false);
}

void SoundSystem::ResumeLoopTypeVolume() {
    OnAmbVolumeChange(setting.ambVolume, false);
    OnMusicVolumeChange(setting.musicVolume, false);
}

void SoundSystem::LowerBGMVolume() {
    OnMusicVolumeChange(0.75f, false);
}
void SoundSystem::ResumeBGMVolume() {
    OnMusicVolumeChange(1.0f, false);
}

void SoundSystem::OnMasterVolumeChange(float value) {
    SetLevel(MASTER_VOLUME, value);
}

// The query is tested before the call because invoking an empty std::function throws. Only the
// master level changes, so the channel levels and settings survive.
void SoundSystem::CheckMasterVolume() {
    const bool other = otherAudioPlaying && otherAudioPlaying();
    OnMasterVolumeChange(other ? 0.0f : 1.0f);
}

// FreeSource() also reparents a pooled source when it reuses one, so this matters for the time in
// between.
void SoundSystem::ReturnAudioSource(Engine::Transform* source) {
    if (source) source->SetParent(&transform());
}

AudioSource* SoundSystem::musicPlayer() const {
    return MusicPlayer.get();
}
AudioSource* SoundSystem::lavaPlaying() const {
    return lavaSource.get();
}
AudioSource* SoundSystem::waterPlaying() const {
    return waterSource.get();
}
AudioSource* SoundSystem::gasPlaying() const {
    return gasSource.get();
}
