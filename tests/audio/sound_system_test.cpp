/*
 * Drives SoundSystem through a headless engine runtime: a small JSON scene is loaded, a frame is
 * run so that Start takes place, and sounds are then played and checked frame by frame. Results
 * are read back at several points: the AudioSource handed out, the pool sizes, the mixer's decibel
 * levels, the gain of the voices and the text stored in Prefs. Settings are read once at start, so
 * stored text and the other-audio hook must be in place before Boot. The SoundSystem reference
 * that Boot returns belongs to the current runtime and must not be used after RestartRuntime.
 */
#include "audio/sound_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "audio/sound_trigger.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/engine/engine_fixture.h"
#include "platform/storage/prefs.h"

using Engine::AudioSource;

namespace {

// The component has no fields here, so it falls back on its own clip list and player templates.
// Tests that need other clips or templates pass their own scene to Boot.
constexpr const char* SCENE = R"({"objects": [{"name": "Sound", "components": [{"type": "SoundSystem"}]}]})";

// Base of the tests below. Its helpers boot a scene, read one mixer parameter and wait for a
// source to end.
class SoundSystemTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The hook is static and outlives a single test, so it is cleared on both sides of each
        // one. A test that wants it set does so in its body, before Boot.
        SoundSystem::otherAudioPlaying = nullptr;
    }
    void TearDown() override {
        // Cleared before the engine is torn down: a test may have installed a lambda that captures
        // its own locals by reference, and those are gone by now.
        SoundSystem::otherAudioPlaying = nullptr;
        EngineTest::TearDown();
    }
    // Loads the sound scene and runs its first frame (Start reads the settings).
    SoundSystem& Boot(const char* scene = SCENE) {
        Load(scene);
        Step();
        SoundSystem* s = SoundSystem::Instance();
        EXPECT_NE(s, nullptr);
        return *s;
    }
    static float Level(const char* parameter) {
        // The start value lies far outside the -80 to 0 dB these tests expect, so a failed read
        // cannot pass for a real level.
        float db = 999.0f;
        EXPECT_TRUE(Engine::AudioOutput::Get().mixer().GetFloat(parameter, db)) << parameter;
        return db;
    }
    // Frames until `source` stops playing (capped).
    int FramesUntilSilent(AudioSource* source, int cap = 2000) {
        int frames = 0;
        // The cap ends the wait even for a source that loops. In that case the return value equals
        // the cap and the source is still playing.
        while (source->isPlaying() && frames < cap) {
            Step();
            ++frames;
        }
        return frames;
    }
};

TEST_F(SoundSystemTest, IdentifiersOutsideTheClipListPlayNothing) {
    SoundSystem& s = Boot();
    // With 57 clips the valid identifiers run from 0 to 56, so -1 and 57 are the nearest values
    // outside on either side.
    ASSERT_EQ(s.clipCount(), 57u);
    for (SoundType type : {SoundType::MUSIC, SoundType::SFX, SoundType::AMBIENCE}) {
        for (int id : {-1, 57, 1000}) {
            EXPECT_EQ(s.Play(type, id, false), nullptr) << "type " << static_cast<int>(type) << " id " << id;
        }
    }
    // The pools are still empty, so a bad identifier is turned away without leaving a new source
    // behind.
    EXPECT_EQ(s.sfxPoolSize(), 0u);
    EXPECT_EQ(s.ambPoolSize(), 0u);
    EXPECT_FALSE(s.musicPlayer()->isPlaying());
    // The ends of the list do play.
    AudioSource* brand = s.Play(SoundType::SFX, SoundIDs::SFX_SONIC_BRAND, false);
    ASSERT_NE(brand, nullptr);
    EXPECT_EQ(brand->clip()->name(), "SFX_SONIC_BRAND");
    AudioSource* last = s.PlaySFX(ExSoundIDs::SFX_ICE_BLOW);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->clip()->name(), "SFX_ICE_BLOW");
}

TEST_F(SoundSystemTest, EffectPoolReusesIdleSourcesAndOnlyGrows) {
    SoundSystem& s = Boot();
    AudioSource* a = s.PlaySFX(ExSoundIDs::UI_ACCEPT);
    AudioSource* b = s.PlaySFX(ExSoundIDs::UI_BACK);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b) << "two effects in one frame need two sources";
    EXPECT_EQ(s.sfxPoolSize(), 2u);
    EXPECT_EQ(a->transform().parent(), &s.transform());

    Step(30);  // both are under a quarter of a second
    ASSERT_FALSE(a->isPlaying());
    ASSERT_FALSE(b->isPlaying());
    // Both sources are idle here, so getting `a` back shows that the pool is searched from its
    // oldest entry.
    EXPECT_EQ(s.PlaySFX(ExSoundIDs::UI_RESET), a) << "the first idle source is reused";
    EXPECT_EQ(s.sfxPoolSize(), 2u);

    // Five at once grow the pool to five; it never shrinks afterwards.
    for (int i = 0; i < 4; ++i) s.PlaySFX(ExSoundIDs::SFX_ANVIL);
    EXPECT_EQ(s.sfxPoolSize(), 5u);
    // Long enough for the five effects to end. The next play then finds an idle source, and the
    // size stays at five.
    Step(120);
    s.PlaySFX(ExSoundIDs::SFX_POP_BUBBLE);
    EXPECT_EQ(s.sfxPoolSize(), 5u);

    // A source moved elsewhere and returned comes back under the sound system; a destroyed one is skipped.
    Engine::GameObject* elsewhere = Engine::GameObject::Create("Elsewhere");
    a->transform().SetParent(&elsewhere->transform());
    s.ReturnAudioSource(&a->transform());
    EXPECT_EQ(a->transform().parent(), &s.transform());
    // `a` was the source playing the bubble, being first in the pool. Once it is destroyed, four
    // idle sources remain, so the next effect needs no new one. The size of 5 still counts the
    // destroyed entry.
    Engine::Destroy(&a->gameObject());
    Step(60);
    AudioSource* next = s.PlaySFX(ExSoundIDs::UI_ACCEPT);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(s.sfxPoolSize(), 5u);
}

TEST_F(SoundSystemTest, AmbienceAndMusicUseTheirOwnSources) {
    SoundSystem& s = Boot();
    AudioSource* wind = s.PlayAmbience(ExSoundIDs::AMB_ICE_WIND_LOOP);
    ASSERT_NE(wind, nullptr);
    EXPECT_TRUE(wind->loop()) << "ambience by ExSoundIDs always loops";
    EXPECT_EQ(wind->output(), "Ambience");
    EXPECT_EQ(s.ambPoolSize(), 1u);
    EXPECT_EQ(s.sfxPoolSize(), 0u);
    // This overload takes a plain integer and an explicit loop flag, hence the cast. The
    // ExSoundIDs overload used above leaves the flag out and loops.
    AudioSource* once = s.PlayAmbience(static_cast<int>(ExSoundIDs::AMB_FIRE_LOOP), false);
    ASSERT_NE(once, nullptr);
    EXPECT_FALSE(once->loop());

    // Music takes no source from a pool: PlayBGM returns the one dedicated player, which is why a
    // later call replaces the tune instead of adding to it.
    AudioSource* music = s.PlayBGM(ExSoundIDs::BGM);
    ASSERT_EQ(music, s.musicPlayer());
    EXPECT_TRUE(music->loop());
    EXPECT_EQ(music->output(), "Music");
    Step(60 * 40);  // past the tune's length: it loops
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(wind->isPlaying());
    EXPECT_FALSE(once->isPlaying());
    // Music replaces music on the one player.
    EXPECT_EQ(s.PlayBGM(SoundIDs::SFX_SONIC_BRAND), music);
    EXPECT_EQ(music->clip()->name(), "SFX_SONIC_BRAND");
}

TEST_F(SoundSystemTest, RandomEffectDrawsEveryIdentifierOfTheRangeEvenly) {
    SoundSystem& s = Boot();
    std::map<std::string, int> seen;
    // Each of the three clips is expected 1000 times. The standard deviation is about 26 (the
    // square root of 3000 x 1/3 x 2/3), so the margin of 120 is over four and a half deviations:
    // wide enough for chance, narrow enough to catch an end of the range that is drawn at half the
    // rate.
    const int draws = 3000;
    for (int i = 0; i < draws; ++i) {
        AudioSource* src = s.PlayRandomSFX(ExSoundIDs::SFX_IMPACT_HARD_1, ExSoundIDs::SFX_IMPACT_HARD_3);
        ASSERT_NE(src, nullptr);
        ++seen[src->clip()->name()];
        // No frame runs inside this loop, so nothing would end by itself. Stopping the source
        // makes it idle for the next draw, which keeps the pool at one entry.
        src->Stop();
    }
    ASSERT_EQ(seen.size(), 3u);
    for (const char* name : {"SFX_IMPACT_HARD_1", "SFX_IMPACT_HARD_2", "SFX_IMPACT_HARD_3"}) {
        EXPECT_NEAR(seen[name], draws / 3, 120) << name;
    }
    for (int i = 0; i < 20; ++i) {
        // Both bounds are included in the draw, so equal bounds are a valid range of one
        // identifier.
        AudioSource* src = s.PlayRandomSFX(37, 37);
        ASSERT_NE(src, nullptr);
        EXPECT_EQ(src->clip()->name(), "SFX_MAN_HAPPY_1");
        src->Stop();
    }
    EXPECT_EQ(s.sfxPoolSize(), 1u);
}

// Each PlaySingleGasAmb adds a holder and each StopSingleGas removes one. The sound starts with
// the first holder and stops with the last, so callers must pair the two calls.
TEST_F(SoundSystemTest, GasLoopIsSharedByCountedHolders) {
    SoundSystem& s = Boot();
    s.StopSingleGas();  // no holder yet
    EXPECT_EQ(s.gasCount(), 0);

    s.PlaySingleGasAmb();
    AudioSource* gas = s.gasPlaying();
    ASSERT_NE(gas, nullptr);
    EXPECT_EQ(gas->clip()->name(), "SFX_GAS_1");
    EXPECT_TRUE(gas->loop());
    s.PlaySingleGasAmb();
    EXPECT_EQ(s.gasPlaying(), gas) << "a second holder shares the loop";
    EXPECT_EQ(s.ambPoolSize(), 1u);
    EXPECT_EQ(s.gasCount(), 2);

    s.StopSingleGas();
    Step(60 * 6);  // longer than the clip: it loops on
    EXPECT_TRUE(gas->isPlaying());
    EXPECT_EQ(s.gasCount(), 1);

    // The count goes from 1 to 0, and only now is the source stopped and the reference to it
    // dropped. The source itself stays in the ambience pool.
    s.StopSingleGas();
    EXPECT_FALSE(gas->isPlaying());
    EXPECT_EQ(s.gasPlaying(), nullptr);
    EXPECT_EQ(s.gasCount(), 0);
    s.StopSingleGas();
    EXPECT_EQ(s.gasCount(), 0) << "an extra stop does not go negative";

    s.PlaySingleGasAmb();
    EXPECT_NE(s.gasPlaying(), nullptr);
    EXPECT_EQ(s.gasPlaying(), gas) << "the idle pooled source is reused";
}

TEST_F(SoundSystemTest, LavaAndWaterPlayOnceAtATimeAndAreReleasedWhenDone) {
    // Lava and water follow the same rules through separate methods, so member pointers let one
    // sequence check both.
    struct Case {
        const char* clip;
        void (SoundSystem::*play)();
        void (SoundSystem::*forceStop)();
        AudioSource* (SoundSystem::*held)() const;
    } cases[] = {
        {"AMB_LAVA_LOOP", &SoundSystem::PlaySingleLavaSFX, &SoundSystem::ForceStopLavaSFX,
         &SoundSystem::lavaPlaying},
        {"SFX_WATER", &SoundSystem::PlaySingleWaterSFX, &SoundSystem::ForceStopWaterSFX,
         &SoundSystem::waterPlaying},
    };
    SoundSystem& s = Boot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        (s.*c.play)();
        AudioSource* first = (s.*c.held)();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->clip()->name(), c.clip);
        EXPECT_FALSE(first->loop()) << "played once on the effects channel";
        EXPECT_EQ(first->output(), "SFX");
        // Taken after the first play, so that the second play can be shown to have neither
        // replaced the held source nor added one.
        const size_t pool = s.sfxPoolSize();
        Step(10);
        (s.*c.play)();  // still playing: nothing happens
        EXPECT_EQ((s.*c.held)(), first);
        EXPECT_EQ(s.sfxPoolSize(), pool);

        // The returned count is not needed. If the cap were reached the source would still be
        // held, and the check for null below would fail.
        FramesUntilSilent(first);
        Step();  // the release check runs each frame
        EXPECT_EQ((s.*c.held)(), nullptr);
        (s.*c.play)();
        ASSERT_NE((s.*c.held)(), nullptr);
        EXPECT_TRUE((s.*c.held)()->isPlaying()) << "plays again once it has ended";

        // Kept before the forced stop, because afterwards the system no longer holds the source
        // and it could not be examined through the getter.
        AudioSource* again = (s.*c.held)();
        (s.*c.forceStop)();
        EXPECT_FALSE(again->isPlaying());
        EXPECT_EQ((s.*c.held)(), nullptr);
        (s.*c.forceStop)();  // nothing held: nothing happens
    }
}

// The mapping is -80 + 80 x volume, with the volume first held to 0..1: 0.4 gives -80 + 32 = -48,
// and 1.5 counts as 1 and gives 0.
TEST_F(SoundSystemTest, VolumesMapLinearlyToDecibels) {
    struct Case {
        float volume, db;
    } cases[] = {{1.0f, 0.0f}, {0.5f, -40.0f}, {0.4f, -48.0f}, {0.0f, -80.0f}, {1.5f, 0.0f}, {-1.0f, -80.0f}};
    for (const auto& c : cases) EXPECT_NEAR(SoundSystem::VolumeToDb(c.volume), c.db, 1e-4f) << c.volume;
    // NaN compares false with every bound, so holding it to a range by comparisons alone does not
    // settle its value. The result required here is silence.
    EXPECT_EQ(SoundSystem::VolumeToDb(std::nanf("")), -80.0f);
}

TEST_F(SoundSystemTest, SwitchesAndVolumesDriveTheMixer) {
    SoundSystem& s = Boot();
    EXPECT_EQ(Level(SoundSystem::MASTER_VOLUME), 0.0f);
    EXPECT_EQ(Level(SoundSystem::MUSIC_VOLUME), 0.0f);

    // Music off: a new volume is stored but the channel stays silent until switched on.
    s.EnableMusic(false);
    EXPECT_EQ(Level(SoundSystem::MUSIC_VOLUME), SoundSystem::MIN_MIXER_VALUE);
    // The second argument asks for the volume to be stored as well as applied. Switching music on
    // afterwards works out the level from that stored value: -80 + 80 x 0.4 = -48.
    s.OnMusicVolumeChange(0.4f, true);
    EXPECT_FLOAT_EQ(s.Setting().musicVolume, 0.4f);
    EXPECT_EQ(Level(SoundSystem::MUSIC_VOLUME), SoundSystem::MIN_MIXER_VALUE);
    s.EnableMusic(true);
    EXPECT_NEAR(Level(SoundSystem::MUSIC_VOLUME), -48.0f, 1e-4f);

    // Reducing twice is not compounded: it works from the stored volumes.
    s.OnVolumeChanged(SoundType::AMBIENCE, 0.5f);
    // The reduction is to 80 percent of the stored volumes: ambience 0.5 becomes 0.4 and music 0.4
    // becomes 0.32. Had the second call started from the reduced values, they would be 0.32 and
    // 0.256.
    s.ReduceLoopTypeVolume();
    s.ReduceLoopTypeVolume();
    EXPECT_NEAR(Level(SoundSystem::AMB_VOLUME), SoundSystem::VolumeToDb(0.4f), 1e-4f);
    EXPECT_NEAR(Level(SoundSystem::MUSIC_VOLUME), SoundSystem::VolumeToDb(0.32f), 1e-4f);
    EXPECT_FLOAT_EQ(s.Setting().ambVolume, 0.5f);
    s.ResumeLoopTypeVolume();
    EXPECT_NEAR(Level(SoundSystem::AMB_VOLUME), -40.0f, 1e-4f);
    EXPECT_NEAR(Level(SoundSystem::MUSIC_VOLUME), -48.0f, 1e-4f);

    // This pair does not follow the stored volume. Lowering gives -20 dB and resuming gives 0 dB,
    // although the stored 0.4 corresponds to -48 dB.
    s.LowerBGMVolume();
    EXPECT_NEAR(Level(SoundSystem::MUSIC_VOLUME), -20.0f, 1e-4f);
    s.ResumeBGMVolume();
    EXPECT_EQ(Level(SoundSystem::MUSIC_VOLUME), 0.0f);
    EXPECT_FLOAT_EQ(s.Setting().musicVolume, 0.4f) << "lowering and resuming do not store";

    // The percentage multiplies the stored volume. The first call stores 1.0 x 0.5 = 0.5. The
    // second applies 0.5 x 0.5 = 0.25 to the mixer, which is -60 dB, but leaves 0.5 stored.
    s.OnVolumeChangeByPercent(SoundType::SFX, 0.5f, true);
    EXPECT_FLOAT_EQ(s.Setting().sfxVolume, 0.5f);
    s.OnVolumeChangeByPercent(SoundType::SFX, 0.5f, false);
    EXPECT_FLOAT_EQ(s.Setting().sfxVolume, 0.5f);
    EXPECT_NEAR(Level(SoundSystem::SFX_VOLUME), SoundSystem::VolumeToDb(0.25f), 1e-4f);

    // Any type other than music and ambience counts as effects.
    s.OnSoundStatusChanged(static_cast<SoundType>(7), false);
    EXPECT_FALSE(s.IsSFXEnable());
    EXPECT_EQ(Level(SoundSystem::SFX_VOLUME), SoundSystem::MIN_MIXER_VALUE);
    s.OnSoundStatusChanged(SoundType::AMBIENCE, false);
    EXPECT_FALSE(s.IsAmbEnable());
    EXPECT_TRUE(s.IsMusicEnable());
}

TEST_F(SoundSystemTest, ChannelLevelsReachThePlayingVoices) {
    SoundSystem& s = Boot();
    AudioSource* fx = s.PlaySFX(ExSoundIDs::SFX_ANVIL);
    AudioSource* amb = s.PlayAmbience(ExSoundIDs::AMB_WATER_LOOP);
    AudioSource* music = s.PlayBGM(ExSoundIDs::BGM);
    // The cast is unchecked, so it relies on the fixture running with the null backend. That
    // backend can report the gain it was given for a voice.
    auto& null = static_cast<Engine::NullAudioBackend&>(Engine::AudioOutput::Get().backend());
    auto gain = [&](AudioSource* src) { return null.GainOf(src->voice()); };
    Step();
    EXPECT_FLOAT_EQ(gain(fx), 1.0f);
    EXPECT_FLOAT_EQ(gain(amb), 1.0f);
    EXPECT_FLOAT_EQ(gain(music), 1.0f);
    s.OnSFXVolumeChange(0.5f, true);
    s.EnableAmb(false);
    Step();
    // Gain is 10 to the power of dB / 20, so -40 dB is 0.01. The disabled ambience must be exactly
    // 0: its channel is at -80 dB, which by the same formula would still leave 0.0001.
    EXPECT_NEAR(gain(fx), 0.01f, 1e-5f);  // -40 dB
    EXPECT_EQ(gain(amb), 0.0f);
    EXPECT_FLOAT_EQ(gain(music), 1.0f);
    // Channel and master levels add up in decibels: effects at -40 with the master at -20 make -60
    // dB, a gain of 0.001.
    s.OnMasterVolumeChange(0.75f);  // -20 dB over every channel
    Step();
    EXPECT_NEAR(gain(music), 0.1f, 1e-5f);
    EXPECT_NEAR(gain(fx), 0.001f, 1e-6f);
}

TEST_F(SoundSystemTest, OtherAudioSilencesTheMasterUntilResumeFindsItGone) {
    bool other = true;
    // Installed before Boot, because the master level is already decided by the time the first
    // frame has run.
    SoundSystem::otherAudioPlaying = [&] { return other; };
    SoundSystem& s = Boot();
    EXPECT_EQ(Level(SoundSystem::MASTER_VOLUME), SoundSystem::MIN_MIXER_VALUE);
    other = false;
    // The pause is there for the resume that follows it. Resuming asks the hook again, gets false
    // this time and brings the master back to 0 dB.
    runtime->SetPaused(true);
    runtime->SetPaused(false);
    EXPECT_EQ(Level(SoundSystem::MASTER_VOLUME), 0.0f);
    (void)s;
}

TEST_F(SoundSystemTest, SettingsAreWrittenAtPauseAndReadAtStart) {
    {
        // The inner block keeps this reference from being used after the restart further down,
        // when its object no longer belongs to the running engine.
        SoundSystem& s = Boot();
        s.EnableMusic(false);
        s.EnableAmb(false);
        s.OnVolumeChanged(SoundType::SFX, 0.25f);
        s.OnVolumeChanged(SoundType::MUSIC, 0.4f);
        EXPECT_FALSE(Engine::Prefs::HasKey(AUDIO_SETTING_KEY)) << "changes live in memory until a pause";
        runtime->SetPaused(true);
        // The whole text is compared, which fixes the order of the fields and the short form of
        // numbers. A float 0.4 widened to double would otherwise print as 0.4000000059604645.
        EXPECT_EQ(Engine::Prefs::GetString(AUDIO_SETTING_KEY),
                  R"({"sfxVolume":0.25,"musicVolume":0.4,"ambVolume":1.0,"musicEnabled":false,)"
                  R"("sfxEnabled":true,"ambEnabled":false})");
    }
    // Prefs survive the restart while the sound system does not, so what is read below can only
    // come from the stored text.
    RestartRuntime();
    SoundSystem& s = Boot();
    // The fields are the effects, music and ambience volumes, followed by the music, effects and
    // ambience switches. The switches do not follow the order of the volumes.
    const AudioSetting expected{0.25f, 0.4f, 1.0f, false, true, false};
    EXPECT_EQ(s.Setting(), expected);
    EXPECT_EQ(Level(SoundSystem::MUSIC_VOLUME), SoundSystem::MIN_MIXER_VALUE);
    EXPECT_NEAR(Level(SoundSystem::SFX_VOLUME), -60.0f, 1e-4f);
    EXPECT_EQ(Level(SoundSystem::AMB_VOLUME), SoundSystem::MIN_MIXER_VALUE)
        << "ambience stays off after a restart";
}

TEST_F(SoundSystemTest, StoredSettingsThatHoldNoRecordGiveDefaults) {
    struct Case {
        const char* stored;
        AudioSetting expected;
    } cases[] = {
        {"", AudioSetting{}},
        {"not json at all", AudioSetting{}},
        {"[1, 2, 3]", AudioSetting{}},
        {"42", AudioSetting{}},
        {R"({"sfxVolume": 0.3, "musicVol)", AudioSetting{}},
        // A record with missing or mistyped fields keeps their defaults.
        {R"({"musicEnabled": false})", AudioSetting{1, 1, 1, false, true, true}},
        {R"({"musicVolume": "loud", "sfxVolume": 0.5, "ambEnabled": 0})",
         AudioSetting{0.5f, 1, 1, true, true, true}},
        // Volumes are held to 0..1.
        {R"({"musicVolume": 7, "sfxVolume": -2})", AudioSetting{0, 1, 1, true, true, true}},
    };
    // Each field is judged on its own. In the record with "loud", the music volume keeps its
    // default, sfxVolume 0.5 is accepted, and ambEnabled stays true because 0 is a number and not
    // a boolean.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        RestartRuntime();
        // Written between the restart and Boot, since the first frame is when the settings are
        // read.
        Engine::Prefs::SetString(AUDIO_SETTING_KEY, c.stored);
        SoundSystem& s = Boot();
        EXPECT_EQ(s.Setting(), c.expected);
        EXPECT_NEAR(Level(SoundSystem::MUSIC_VOLUME),
                    c.expected.musicEnabled ? SoundSystem::VolumeToDb(c.expected.musicVolume) : -80.0f,
                    1e-4f);
    }
    // Text nested beyond the parser's bound is damage like any other, and is reported once.
    const std::string deep = std::string(129, '[') + std::string(129, ']');
    // The three texts are unclosed brackets in great number, a well-formed array 129 levels deep,
    // and that array inside a record. In the last one musicEnabled is readable, yet the whole
    // record is dropped and music keeps its default of on.
    for (const std::string& stored :
         {std::string(200000, '['), deep, R"({"musicEnabled": false, "more": )" + deep + "}"}) {
        SCOPED_TRACE(stored.substr(0, 40));
        RestartRuntime();
        Engine::Prefs::SetString(AUDIO_SETTING_KEY, stored);
        // Created before Boot so that it catches the message logged while the settings are read.
        Engine::Log::Capture log;
        SoundSystem& s = Boot();
        EXPECT_EQ(s.Setting(), AudioSetting{});
        EXPECT_EQ(
            log.Count("AUDIO_SETTING holds no sound settings; the defaults apply", Engine::LogLevel::ERROR),
            1);
    }
}

TEST_F(SoundSystemTest, ATemplateWithoutAudioSourceLogsAndPlaysNothing) {
    // Registers a template that can be instantiated but has no components, so the failure comes
    // from the missing AudioSource and not from an unknown template name.
    Engine::Resources::TemplateFromJson("Tests/NoSource", R"({"name": "Broken", "components": []})");
    Engine::Log::Capture log;
    SoundSystem& s = Boot(R"({"objects": [{"name": "Sound", "components": [{"type": "SoundSystem",
        "fields": {"SFXPlayerPreb": "Tests/NoSource", "AmbPlayerPreb": "Tests/NoSource"}}]}]})");
    EXPECT_EQ(s.PlaySFX(ExSoundIDs::UI_ACCEPT), nullptr);
    // The failure is not remembered: the second call goes through the template again and logs
    // again, hence the count of 2.
    EXPECT_EQ(s.PlaySFX(ExSoundIDs::UI_ACCEPT), nullptr);
    EXPECT_EQ(log.Count("[SoundSystem]SFXPlayerPreb had issue", Engine::LogLevel::ERROR), 2) << "tried again";
    EXPECT_EQ(s.PlayAmbience(ExSoundIDs::AMB_FIRE_LOOP), nullptr);
    EXPECT_EQ(log.Count("[SoundSystem]AmbPlayerPreb had issue", Engine::LogLevel::ERROR), 1);
    EXPECT_EQ(s.sfxPoolSize(), 0u);
    // Gives the discarded instances a frame to leave the hierarchy before the children are
    // counted.
    Step();
    EXPECT_EQ(s.transform().childCount(), 1) << "only the music player: broken instances are not kept";
    EXPECT_NE(s.PlayBGM(ExSoundIDs::BGM), nullptr) << "music does not need the templates";
}

TEST_F(SoundSystemTest, ASecondSoundSystemRemovesItselfAndDestructionIsFlagged) {
    SoundSystem& first = Boot(R"({"objects": [
        {"name": "Sound", "components": [{"type": "SoundSystem"}]},
        {"name": "Sound2", "components": [{"type": "SoundSystem"}]}]})");
    Step();
    EXPECT_EQ(SoundSystem::Instance(), &first);
    EXPECT_EQ(Engine::FindObjectsOfType<SoundSystem>().size(), 1u);
    // Removing the duplicate must not raise the flag. Only the end of the registered instance
    // does, and a later instance clears it again.
    EXPECT_FALSE(SoundSystem::IsDestroy());
    Engine::Destroy(&first.gameObject());
    Step();
    EXPECT_TRUE(SoundSystem::IsDestroy());
    EXPECT_EQ(SoundSystem::Instance(), nullptr);
    // A new one registers in its place.
    Load(SCENE, "Again");
    Step();
    EXPECT_NE(SoundSystem::Instance(), nullptr);
    EXPECT_FALSE(SoundSystem::IsDestroy());
}

// An unknown clip name keeps its place in the list, so identifiers after it do not shift: 2 still
// means SFX_CLANK.
TEST_F(SoundSystemTest, ClipListFromSceneDataIsUsedInItsOrder) {
    Engine::Log::Capture log;
    SoundSystem& s = Boot(R"({"objects": [{"name": "Sound", "components": [{"type": "SoundSystem",
        "fields": {"clips": ["UI_BACK", "NO_SUCH_CLIP", "SFX_CLANK"]}}]}]})");
    EXPECT_EQ(s.clipCount(), 3u);
    EXPECT_EQ(s.PlaySFX(0)->clip()->name(), "UI_BACK");
    EXPECT_EQ(s.PlaySFX(2)->clip()->name(), "SFX_CLANK");
    EXPECT_EQ(s.PlaySFX(3), nullptr);
    EXPECT_TRUE(log.Contains("NO_SUCH_CLIP"));
    // Identifier 1 is inside the list but has no clip behind it. The caller gets a source that
    // stays silent, unlike identifier 3, which is outside the list and gives null.
    AudioSource* silent = s.PlaySFX(1);
    ASSERT_NE(silent, nullptr);
    EXPECT_FALSE(silent->isPlaying());
}

TEST_F(SoundSystemTest, SoundTriggerPlaysItsEffectUnlessEmpty) {
    SoundSystem& s = Boot(R"({"objects": [
        {"name": "Sound", "components": [{"type": "SoundSystem"}]},
        {"name": "Spring", "components": [{"type": "SoundTrigger", "fields": {"ID": "SFX_SPRING_BOUNCE"}}]},
        {"name": "ByValue", "components": [{"type": "SoundTrigger", "fields": {"ID": 19}}]},
        {"name": "Quiet", "components": [{"type": "SoundTrigger"}]}]})");
    // The checks by index rely on the triggers coming back in scene order. An ID may be given by
    // name or by number, and one left out is EMPTY.
    auto triggers = Engine::FindObjectsOfType<SoundTrigger>();
    ASSERT_EQ(triggers.size(), 3u);
    EXPECT_EQ(triggers[0]->ID, ExSoundIDs::SFX_SPRING_BOUNCE);
    EXPECT_EQ(triggers[1]->ID, ExSoundIDs::SFX_CLANK);
    EXPECT_EQ(triggers[2]->ID, ExSoundIDs::EMPTY);
    // The empty trigger goes first, while the pool is untouched, so a size of 0 proves that it
    // played nothing.
    triggers[2]->TriggerSFX();
    EXPECT_EQ(s.sfxPoolSize(), 0u);
    triggers[0]->TriggerSFX();
    triggers[1]->TriggerSFX();
    ASSERT_EQ(s.sfxPoolSize(), 2u);
    std::set<std::string> playing;
    // The search also returns the idle music player, so sources that are not playing are passed
    // over before their clip is read. A set is used because the order of the children does not
    // matter.
    for (auto* src : s.gameObject().GetComponentsInChildren<AudioSource>()) {
        if (src->isPlaying()) playing.insert(src->clip()->name());
    }
    EXPECT_EQ(playing, (std::set<std::string>{"SFX_SPRING_BOUNCE", "SFX_CLANK"}));
}

}  // namespace
