/*
 * Exercises the volume mixer: groups form a tree under a master, exposed parameters set a group's
 * level in decibels, and a group's effective gain is the product of the gains from itself up to
 * the master. No sound is played; the tests read back gains, stored levels and the revision
 * number.
 */
#include "platform/audio/audio_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Engine::AudioMixer;

// The master group exists from the start and is never added. Ambience is left without a parameter
// on purpose, because the test of unexposed names depends on it.
AudioMixer GameLikeMixer() {
    AudioMixer m;
    m.AddGroup("Music");
    m.AddGroup("SFX");
    m.AddGroup("Ambience");
    m.ExposeParameter("MasterVolume", "Master");
    m.ExposeParameter("MusicVolume", "Music");
    m.ExposeParameter("SFXVolume", "SFX");
    return m;
}

TEST(AudioMixer, DecibelsMapToGain) {
    struct Case {
        float db, gain;
    } cases[] = {{0, 1.0f},   {-6.0206f, 0.5f}, {-20, 0.1f},    {-40, 0.01f},
                 {-80, 0.0f}, {-200, 0.0f},     {6.0206f, 2.0f}};
    // Gain is 10^(dB / 20), so -20 dB gives 0.1, but from -80 dB down it is cut to zero.
    for (const auto& c : cases) EXPECT_NEAR(AudioMixer::DbToGain(c.db), c.gain, 1e-4f) << c.db << " dB";
}

TEST(AudioMixer, GroupGainIncludesEveryGroupAbove) {
    AudioMixer m = GameLikeMixer();
    m.AddGroup("Voices", "SFX");
    ASSERT_TRUE(m.ExposeParameter("VoiceVolume", "Voices"));
    const int sfx = m.FindGroup("SFX"), voices = m.FindGroup("Voices"), music = m.FindGroup("Music");
    EXPECT_TRUE(m.SetFloat("MasterVolume", -20.0f));
    EXPECT_TRUE(m.SetFloat("SFXVolume", -20.0f));
    EXPECT_TRUE(m.SetFloat("VoiceVolume", -6.0206f));
    EXPECT_NEAR(m.EffectiveGain(music), 0.1f, 1e-5f);
    EXPECT_NEAR(m.EffectiveGain(sfx), 0.01f, 1e-6f);
    // Master 0.1 * SFX 0.1 * Voices 0.5 = 0.005.
    EXPECT_NEAR(m.EffectiveGain(voices), 0.005f, 1e-6f);
    EXPECT_TRUE(m.SetFloat("MasterVolume", -80.0f));
    EXPECT_EQ(m.EffectiveGain(music), 0.0f);
    // An index that names no group yields silence rather than an error.
    EXPECT_EQ(m.EffectiveGain(-1), 0.0f);
    EXPECT_EQ(m.EffectiveGain(99), 0.0f);
}

TEST(AudioMixer, ParametersAreCheckedAndClamped) {
    AudioMixer m = GameLikeMixer();
    float db = 123.0f;
    EXPECT_FALSE(m.SetFloat("AmbienceVolume", -10.0f)) << "not exposed";
    EXPECT_FALSE(m.GetFloat("AmbienceVolume", db));
    // A failed read leaves the caller's variable untouched.
    EXPECT_EQ(db, 123.0f);
    EXPECT_FALSE(m.ExposeParameter("X", "NoSuchGroup"));

    const uint64_t before = m.revision();
    // NaN is refused outright, not clamped: the level stays at 0 dB and the revision does not
    // move.
    EXPECT_FALSE(m.SetFloat("MusicVolume", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(m.revision(), before);
    ASSERT_TRUE(m.GetFloat("MusicVolume", db));
    EXPECT_EQ(db, 0.0f);

    EXPECT_TRUE(m.SetFloat("MusicVolume", -500.0f));
    m.GetFloat("MusicVolume", db);
    EXPECT_EQ(db, AudioMixer::SILENCE_DB);
    EXPECT_TRUE(m.SetFloat("MusicVolume", 90.0f));
    m.GetFloat("MusicVolume", db);
    EXPECT_EQ(db, AudioMixer::MAX_DB);
    EXPECT_GT(m.revision(), before);
}

TEST(AudioMixer, AddingAGroupTwiceKeepsOne) {
    AudioMixer m;
    const int a = m.AddGroup("SFX");
    EXPECT_EQ(m.AddGroup("SFX"), a);
    // Two groups are the master and SFX, which is why the next one added gets index 2.
    EXPECT_EQ(m.groupCount(), 2);
    EXPECT_EQ(m.GroupName(a), "SFX");
    EXPECT_EQ(m.AddGroup("Orphan", "Missing"), 2) << "an unknown parent puts the group under the master";
    m.ExposeParameter("MasterVolume", "Master");
    m.SetFloat("MasterVolume", -20.0f);
    EXPECT_NEAR(m.EffectiveGain(2), 0.1f, 1e-5f);
}

}  // namespace
