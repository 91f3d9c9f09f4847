#pragma once
// The one service through which screens and level items make sound. It plays clips by identifier on three
// channels (music, effects, ambience), keeps growing pools of reusable effect and ambience sources, switches
// the channels and sets their levels through the mixer's exposed parameters, keeps the player's settings in
// the preference store, and offers shared single loops (lava, water, gas) to liquid spawners.
//
// One SoundSystem lives in the start-up scene and registers itself when created; a second one destroys its
// own object. Scene fields (all optional):
//   "clips": clip names in identifier order (default: the game's 57 clips),
//   "MusicPlayer": an AudioSource for music (default: a child made at creation),
//   "SFXPlayerPreb", "AmbPlayerPreb": templates carrying one AudioSource (default: built-in ones routed to
//   the "SFX" and "Ambience" groups).

#include <functional>
#include <string>
#include <vector>

#include "audio/audio_setting.h"
#include "audio/sound_ids.h"
#include "base/singleton.h"
#include "platform/audio/audio_clip.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/resources.h"

namespace Engine {
class AudioMixer;
class AudioSource;
}  // namespace Engine

class SoundSystem : public Quorbel::Utilities::SingletonComponent<SoundSystem> {
public:
    static constexpr const char* MASTER_VOLUME = "MasterVolume";
    static constexpr const char* MUSIC_VOLUME = "MusicVolume";
    static constexpr const char* SFX_VOLUME = "SFXVolume";
    static constexpr const char* AMB_VOLUME = "AmbienceVolume";
    static constexpr float MIN_MIXER_VALUE = -80.0f;

    // Instance(): the registered one, or nullptr once its object is destroyed (or before one exists).
    static bool IsDestroy() { return isDestroy; }

    // Whether another application is playing audio (then the master level goes to silence). Answers false
    // unless the platform sets a query.
    static std::function<bool()> otherAudioPlaying;

    // Volume (0..1) to mixer level: dB = volume × 80 − 80.
    static float VolumeToDb(float volume);

    void Serialize(Engine::Fields& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    // The single play path: returns the source that plays, or nullptr (identifier outside the clip list, or
    // no source could be had).
    Engine::AudioSource* Play(SoundType type, int id, bool loop);
    Engine::AudioSource* Play(SoundType type, SoundIDs id, bool loop) {
        return Play(type, static_cast<int>(id), loop);
    }

    Engine::AudioSource* PlayBGM(int id) { return Play(SoundType::MUSIC, id, true); }
    Engine::AudioSource* PlayBGM(SoundIDs id) { return PlayBGM(static_cast<int>(id)); }
    Engine::AudioSource* PlayBGM(ExSoundIDs id) { return PlayBGM(static_cast<int>(id)); }
    Engine::AudioSource* PlayAmbience(int id, bool loop) { return Play(SoundType::AMBIENCE, id, loop); }
    Engine::AudioSource* PlayAmbience(SoundIDs id, bool loop) {
        return PlayAmbience(static_cast<int>(id), loop);
    }
    Engine::AudioSource* PlayAmbience(ExSoundIDs id) { return PlayAmbience(static_cast<int>(id), true); }
    Engine::AudioSource* PlaySFX(int id) { return Play(SoundType::SFX, id, false); }
    Engine::AudioSource* PlaySFX(SoundIDs id) { return PlaySFX(static_cast<int>(id)); }
    Engine::AudioSource* PlaySFX(ExSoundIDs id) { return PlaySFX(static_cast<int>(id)); }
    // A uniformly random identifier from `from` to `to`, both included, played as an effect.
    Engine::AudioSource* PlayRandomSFX(int from, int to);
    Engine::AudioSource* PlayRandomSFX(SoundIDs from, SoundIDs to) {
        return PlayRandomSFX(static_cast<int>(from), static_cast<int>(to));
    }
    Engine::AudioSource* PlayRandomSFX(ExSoundIDs from, ExSoundIDs to) {
        return PlayRandomSFX(static_cast<int>(from), static_cast<int>(to));
    }

    // Shared single loops of liquid spawners.
    void PlaySingleLavaSFX();
    void PlaySingleWaterSFX();
    void ForceStopLavaSFX();
    void ForceStopWaterSFX();
    void PlaySingleGasAmb();
    void StopSingleGas();

    bool IsMusicEnable() const { return setting.musicEnabled; }
    bool IsSFXEnable() const { return setting.sfxEnabled; }
    bool IsAmbEnable() const { return setting.ambEnabled; }
    void EnableMusic(bool enable);
    void EnableSFX(bool enable);
    void EnableAmb(bool enable);
    void OnSoundStatusChanged(SoundType type, bool enable);

    void OnMusicVolumeChange(float value, bool settingChange);
    void OnSFXVolumeChange(float value, bool settingChange);
    void OnAmbVolumeChange(float value, bool settingChange);
    void OnVolumeChanged(SoundType type, float volume);
    void OnVolumeChangeByPercent(SoundType type, float percent, bool forceSettingChange);
    void ReduceLoopTypeVolume();
    void ResumeLoopTypeVolume();
    void LowerBGMVolume();
    void ResumeBGMVolume();
    void OnMasterVolumeChange(float value);
    void CheckMasterVolume();

    // Puts a pooled source that a caller moved elsewhere back under the sound system.
    void ReturnAudioSource(Engine::Transform* source);

    // Inspection.
    const AudioSetting& Setting() const { return setting; }
    int gasCount() const { return gasLinkedCount; }
    size_t sfxPoolSize() const { return sfxPool.size(); }
    size_t ambPoolSize() const { return ambPool.size(); }
    size_t clipCount() const { return clips.size(); }
    Engine::AudioSource* musicPlayer() const;
    Engine::AudioSource* lavaPlaying() const;
    Engine::AudioSource* waterPlaying() const;
    Engine::AudioSource* gasPlaying() const;

private:
    Engine::AudioSource* FreeSource(std::vector<Engine::Ref<Engine::AudioSource>>& pool,
                                    const Engine::TemplateRef& prefab, const char* issue);
    void SetLevel(const char* parameter, float volume);
    void ResolveClips();

    Engine::AudioMixer* Mixer = nullptr;
    Engine::Ref<Engine::AudioSource> MusicPlayer;
    Engine::TemplateRef SFXPlayerPreb;
    Engine::TemplateRef AmbPlayerPreb;
    std::vector<std::string> clipNames;
    std::vector<Engine::AudioClipPtr> clips;
    std::vector<Engine::Ref<Engine::AudioSource>> sfxPool;
    std::vector<Engine::Ref<Engine::AudioSource>> ambPool;
    AudioSetting setting;
    static bool isDestroy;
    Engine::Ref<Engine::AudioSource> lavaSource;
    Engine::Ref<Engine::AudioSource> waterSource;
    Engine::Ref<Engine::AudioSource> gasSource;
    int32_t gasLinkedCount = 0;
    bool registered_ = false;  // this one is the registered instance
};
