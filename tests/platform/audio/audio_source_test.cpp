/*
 * Checks that an audio source plays, stops and sets its loudness as its scene data and its game
 * object dictate. Each test loads one speaker from JSON, steps frames by hand, then asks the
 * source or the shared AudioOutput whether a voice still sounds. The common clip is 500 samples at
 * 1000 Hz, half a second or 30 frames, and the frame counts in the tests rest on that length.
 */
#include "platform/audio/audio_source.h"

#include <gtest/gtest.h>

#include "platform/audio/audio_output.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/engine/engine_fixture.h"

using namespace Engine;

namespace {

class AudioSourceTest : public EngineTest {
protected:
    // The runtime must be up before the mixer is fetched, and the clip and group must exist before
    // a scene names them.
    void SetUp() override {
        EngineTest::SetUp();
        AudioClips::Register(std::make_shared<const AudioClip>("Tone", 1000, std::vector<float>(500, 0.5f)));
        AudioMixer& m = AudioOutput::Get().mixer();
        m.AddGroup("Effects");
        m.ExposeParameter("EffectsLevel", "Effects");
        m.SetFloat("EffectsLevel", 0.0f);
    }
    void TearDown() override {
        AudioClips::Clear();
        EngineTest::TearDown();
    }
    // The fields text is spliced in as it stands, so it must be a complete JSON object.
    AudioSource* LoadSource(const std::string& fields) {
        Load(R"({"objects": [{"name": "Speaker", "components": [{"type": "Engine.AudioSource", "fields": )" +
             fields + "}]}]}");
        return FindObjectOfType<AudioSource>();
    }
};

TEST_F(AudioSourceTest, SceneDataNamesClipGroupAndPlayOnAwake) {
    AudioSource* s =
        LoadSource(R"({"clip": "Tone", "output": "Effects", "volume": 0.5, "playOnAwake": true})");
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->clip());
    EXPECT_EQ(s->clip()->name(), "Tone");
    EXPECT_TRUE(s->isPlaying());
    AudioOutput::Get().mixer().SetFloat("EffectsLevel", -20.0f);
    Step();
    auto& null = static_cast<NullAudioBackend&>(AudioOutput::Get().backend());
    // Source volume 0.5 times -20 dB, a factor of 0.1, gives 0.05.
    EXPECT_NEAR(null.GainOf(s->voice()), 0.05f, 1e-6f);
    // The frame loop moves it on: half a second of clip ends after 30 frames.
    Step(28);
    EXPECT_TRUE(s->isPlaying());
    Step(2);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, PlaysOnUnscaledFrameTime) {
    AudioSource* s = LoadSource(R"({"clip": "Tone"})");
    // At scale 0 game time stands still, yet 31 frames still outlast the 30-frame clip.
    Time::SetTimeScale(0.0f);
    s->Play();
    Step(31);
    EXPECT_FALSE(s->isPlaying()) << "a frozen game does not freeze its sounds";
    Time::SetTimeScale(1.0f);
}

TEST_F(AudioSourceTest, UnknownClipWarnsAndPlaysNothing) {
    Log::Capture log;
    AudioSource* s = LoadSource(R"({"clip": "Missing", "playOnAwake": true})");
    EXPECT_FALSE(s->clip());
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(log.Contains("Missing"));
}

TEST_F(AudioSourceTest, StoppingDisablingAndDestroyingSilenceTheSource) {
    AudioSource* s = LoadSource(R"({"clip": "Tone", "loop": true})");
    s->Play();
    const VoiceId first = s->voice();
    s->Play();  // a restart replaces the voice
    EXPECT_NE(s->voice(), first);
    EXPECT_FALSE(AudioOutput::Get().IsPlaying(first));
    // More than three clip lengths, so only looping can keep it playing.
    Step(100);
    EXPECT_TRUE(s->isPlaying()) << "looping";
    s->Stop();
    EXPECT_FALSE(s->isPlaying());

    s->Play();
    s->gameObject().SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_FALSE(s->isPlaying()) << "an inactive source does not play";
    s->gameObject().SetActive(true);
    s->Play();
    // The id is copied because the source itself is gone after the step that completes the
    // deferred destruction.
    const VoiceId v = s->voice();
    Destroy(&s->gameObject());
    Step();
    EXPECT_FALSE(AudioOutput::Get().IsPlaying(v));
}

TEST_F(AudioSourceTest, ANewFrameLoopDropsTheVoicesOfTheLastOne) {
    AudioSource* s = LoadSource(R"({"clip": "Tone", "loop": true, "playOnAwake": true})");
    const VoiceId v = s->voice();
    ASSERT_TRUE(AudioOutput::Get().IsPlaying(v));
    RestartRuntime();
    AudioClips::Register(std::make_shared<const AudioClip>("Tone", 1000, std::vector<float>(500, 0.5f)));
    AudioSource* next = LoadSource(R"({"clip": "Tone"})");
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(AudioOutput::Get().IsPlaying(v));
}

TEST_F(AudioSourceTest, VolumeIsHeldToTheUnitRange) {
    AudioSource* s = LoadSource(R"({"clip": "Tone", "volume": 4})");
    EXPECT_EQ(s->volume(), 1.0f);
    s->SetVolume(-3.0f);
    EXPECT_EQ(s->volume(), 0.0f);
    // NaN fails every ordered comparison, so a simple clamp could let it through.
    s->SetVolume(std::nanf(""));
    EXPECT_EQ(s->volume(), 0.0f);
}

}  // namespace
