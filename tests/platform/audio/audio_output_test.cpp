/*
 * Tests playback at two levels: the backends, which start, advance and stop voices, and the output
 * above them, which combines a voice's volume with its mixer group's gain and passes the result
 * down. The null backend runs on the time given to Advance, so the durations are exact and need no
 * sound device. The output is one shared object, so its fixture resets it around each test.
 */
#include "platform/audio/audio_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/audio/null_audio_backend.h"
#include "platform/audio/sdl_audio_backend.h"

namespace {

using namespace Engine;

// At 1000 samples a second, a length in seconds maps to a round sample count: 0.5 s is 500
// samples, the same length as the clip without samples used below.
AudioClipPtr ClipOf(float seconds) {
    return std::make_shared<const AudioClip>("test", 1000,
                                             std::vector<float>(static_cast<size_t>(seconds * 1000), 0.5f));
}

constexpr double FRAME = 1.0 / 60.0;

TEST(NullAudioBackend, OneShotPlaysForItsLengthInGameTime) {
    // The null backend needs a clip's length only, so a clip made without its samples plays the same.
    const AudioClipPtr clips[] = {
        ClipOf(0.5f), std::make_shared<const AudioClip>(AudioClip::LengthOnly("lengths", 1000, 500))};
    for (const AudioClipPtr& clip : clips) {
        SCOPED_TRACE(clip->name());
        NullAudioBackend b;
        EXPECT_FALSE(b.needsSamples());
        const VoiceId v = b.Play(clip, false, 1.0f);
        ASSERT_NE(v, NO_VOICE);
        EXPECT_TRUE(b.IsPlaying(v)) << "playing from the moment it starts";
        int frames = 0;
        // The cap of 1000 frames ends the loop if a voice never finishes, so the test fails on the
        // count instead of hanging.
        while (b.IsPlaying(v) && frames < 1000) {
            b.Advance(FRAME);
            ++frames;
        }
        EXPECT_EQ(frames, 30);  // 0.5 s at 60 frames a second
        EXPECT_EQ(b.playingCount(), 0);
    }
}

TEST(NullAudioBackend, LoopsPlayUntilStoppedAndIdsAreNotReused) {
    NullAudioBackend b;
    const VoiceId loop = b.Play(ClipOf(0.25f), true, 0.5f);
    for (int i = 0; i < 100; ++i) b.Advance(FRAME);
    EXPECT_TRUE(b.IsPlaying(loop));
    // 100 frames are 1.6667 s; six whole loops take 1.5 s, which leaves a position of about 0.1667
    // s.
    EXPECT_NEAR(b.PositionOf(loop), std::fmod(100 * FRAME, 0.25), 1e-9);
    b.Stop(loop);
    EXPECT_FALSE(b.IsPlaying(loop));
    const VoiceId next = b.Play(ClipOf(0.25f), false, 1.0f);
    EXPECT_NE(next, loop);
    EXPECT_FALSE(b.IsPlaying(loop)) << "a stale id stays finished";
    EXPECT_EQ(b.Play(nullptr, false, 1.0f), NO_VOICE);
    b.Advance(-1.0);  // time never runs backwards
    EXPECT_NEAR(b.PositionOf(next), 0.0, 1e-12);
}

class AudioOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes before the groups are added, so the sfx index belongs to the fresh
        // mixer. The one in TearDown keeps voices and levels from leaking into later tests.
        out.Reset();
        AudioMixer& m = out.mixer();
        sfx = m.AddGroup("SFX");
        m.ExposeParameter("MasterVolume", "Master");
        m.ExposeParameter("SFXVolume", "SFX");
    }
    void TearDown() override { out.Reset(); }
    AudioOutput& out = AudioOutput::Get();
    int sfx = -1;
};

TEST_F(AudioOutputTest, StartsOnTheNullBackend) {
    EXPECT_STREQ(out.backend().name(), "null");
}

TEST_F(AudioOutputTest, VoiceGainFollowsVolumeAndMixer) {
    const VoiceId v = out.Play(ClipOf(10.0f), false, sfx, 0.5f);
    // The cast is valid only while the null backend is in use, which is what the output has after
    // a reset.
    auto& null = static_cast<NullAudioBackend&>(out.backend());
    EXPECT_FLOAT_EQ(null.GainOf(v), 0.5f);
    out.mixer().SetFloat("SFXVolume", -20.0f);
    // The mixer does not push its changes to voices; Update carries them over, here 0.5 * 0.1 =
    // 0.05.
    out.Update(FRAME);
    EXPECT_NEAR(null.GainOf(v), 0.05f, 1e-6f);
    EXPECT_NEAR(out.GainOf(v), 0.05f, 1e-6f);
    out.mixer().SetFloat("MasterVolume", -80.0f);
    out.Update(FRAME);
    EXPECT_EQ(null.GainOf(v), 0.0f);
    out.mixer().SetFloat("MasterVolume", 0.0f);
    // SetVolume reaches the backend without an Update and uses the mixer's current levels, so it
    // also picks up the master's return to 0 dB: 1 * 0.1 * 1 = 0.1.
    out.SetVolume(v, 2.0f);  // volumes above 1 are held at 1
    EXPECT_NEAR(null.GainOf(v), 0.1f, 1e-6f);
}

TEST_F(AudioOutputTest, FinishedVoicesAreForgotten) {
    const VoiceId v = out.Play(ClipOf(0.1f), false, sfx, 1.0f);
    // Six frames add up to 0.1 s, right on the clip's end; the seventh puts the voice clearly past
    // it.
    for (int i = 0; i < 7; ++i) out.Update(FRAME);
    EXPECT_FALSE(out.IsPlaying(v));
    EXPECT_EQ(out.GainOf(v), 0.0f);
    EXPECT_FALSE(out.IsPlaying(NO_VOICE));
}

TEST_F(AudioOutputTest, SwappingBackendsStopsTheOldVoices) {
    // The clip loops, so it cannot have ended by itself; only the swap can have stopped it.
    const VoiceId v = out.Play(ClipOf(1.0f), true, sfx, 1.0f);
    out.UseBackend(std::make_unique<NullAudioBackend>());
    EXPECT_FALSE(out.IsPlaying(v));
}

// SDL's "dummy" driver plays into nothing, so the real backend runs here without a sound device.
TEST(SdlAudioBackend, PlaysAndStopsOnTheDummyDriver) {
    // SDL picks its driver when audio is initialised, so the variable has to be set before Open.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    auto b = SdlAudioBackend::Open(error);
    if (!b) GTEST_SKIP() << "no SDL audio: " << error;
    std::vector<VoiceId> voices;
    // More voices than the first channel allocation, so the channel count has to grow.
    for (int i = 0; i < 20; ++i) voices.push_back(b->Play(ClipOf(5.0f), i == 0, 0.5f));
    for (VoiceId v : voices) {
        ASSERT_NE(v, NO_VOICE);
        EXPECT_TRUE(b->IsPlaying(v));
    }
    // Stopping one voice must leave its neighbour playing, which shows that each id leads to its
    // own channel.
    b->Stop(voices[3]);
    EXPECT_FALSE(b->IsPlaying(voices[3]));
    EXPECT_TRUE(b->IsPlaying(voices[4]));
    b->StopAll();
    EXPECT_FALSE(b->IsPlaying(voices[0]));
    EXPECT_EQ(b->Play(std::make_shared<const AudioClip>("empty", 44100, std::vector<float>{}), false, 1.0f),
              NO_VOICE);
    // The device plays samples: a clip made without them stays silent.
    EXPECT_TRUE(b->needsSamples());
    EXPECT_EQ(b->Play(std::make_shared<const AudioClip>(AudioClip::LengthOnly("lengths", 44100, 44100)),
                      false, 1.0f),
              NO_VOICE);
    // A clip still being made is silent until its samples arrive, then plays.
    auto pending = AudioClip::Pending("later", 44100, 44100);
    EXPECT_EQ(b->Play(pending, false, 1.0f), NO_VOICE);
    pending->Deliver(std::vector<float>(44100, 0.25f));
    // The refused call left no voice behind to wake up, so the clip has to be played again after
    // its samples arrive.
    const VoiceId later = b->Play(pending, false, 1.0f);
    ASSERT_NE(later, NO_VOICE);
    EXPECT_TRUE(b->IsPlaying(later));
}

}  // namespace
