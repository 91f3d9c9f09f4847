#include "platform/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Engine::AudioClip;

TEST(AudioClip, FloatSamplesBecomeRounded16BitPcmWithinFullScale) {
    struct Case {
        float in;
        int16_t out;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {0.0f, 0},       {1.0f, 32767},   {-1.0f, -32767}, {0.5f, 16384},  // 16383.5 rounds away
        {-0.5f, -16384}, {0.25f, 8192},   {1e-5f, 0},      {2e-5f, 1},     // a third of a step, two thirds
        {1.5f, 32767},   {-7.0f, -32767}, {inf, 0},        {-inf, 0},     {std::nanf(""), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(AudioClip::ToPcm(c.in), c.out);
    }
    const AudioClip clip("tone", 1000, {0.0f, 0.5f, -1.0f, 3.0f});
    ASSERT_TRUE(clip.hasSamples());
    EXPECT_EQ(clip.samples(), (std::vector<int16_t>{0, 16384, -32767, 32767}));
    EXPECT_EQ(clip.sampleCount(), 4u);
    EXPECT_FLOAT_EQ(clip.length(), 0.004f);
}

TEST(AudioClip, LengthOnlyClipKeepsItsLengthAndNoSamples) {
    const AudioClip clip = AudioClip::LengthOnly("tune", 44100, 44100 * 32);
    EXPECT_EQ(clip.name(), "tune");
    EXPECT_FALSE(clip.hasSamples());
    EXPECT_TRUE(clip.samples().empty());
    EXPECT_EQ(clip.sampleCount(), 44100u * 32);
    EXPECT_FLOAT_EQ(clip.length(), 32.0f);
    // A clip of no samples lacks nothing, whichever way it was made.
    EXPECT_TRUE(AudioClip::LengthOnly("empty", 44100, 0).hasSamples());
    // A rate that is not positive would divide by zero in length(); it reads as one sample a second.
    EXPECT_FLOAT_EQ(AudioClip::LengthOnly("bad", 0, 3).length(), 3.0f);
}

TEST(AudioClip, PendingClipHasItsLengthAtOnceAndItsSamplesOnceDelivered) {
    struct Case {
        const char* what;
        std::vector<float> delivered;
        std::vector<int16_t> held;
    };
    const Case cases[] = {
        {"exact", {0.5f, -1.0f, 0.0f}, {16384, -32767, 0}},
        {"short rendering padded with silence", {1.0f}, {32767, 0, 0}},
        {"long rendering cut to the length", {0.25f, 0.25f, 0.25f, 1.0f}, {8192, 8192, 8192}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto clip = AudioClip::Pending("later", 1000, 3);
        EXPECT_FALSE(clip->hasSamples());
        EXPECT_TRUE(clip->awaitsSamples());
        EXPECT_TRUE(clip->samples().empty());
        EXPECT_FLOAT_EQ(clip->length(), 0.003f);
        clip->Deliver(c.delivered);
        ASSERT_TRUE(clip->hasSamples());
        EXPECT_FALSE(clip->awaitsSamples());
        EXPECT_EQ(clip->samples(), c.held);
        EXPECT_EQ(clip->sampleCount(), 3u);
        // Only the first delivery counts.
        clip->Deliver({-1.0f, -1.0f, -1.0f});
        EXPECT_EQ(clip->samples(), c.held);
    }
    // A clip made whole or as a length alone is not waiting for anything and takes no delivery.
    AudioClip lengthOnly = AudioClip::LengthOnly("tune", 1000, 3);
    EXPECT_FALSE(lengthOnly.awaitsSamples());
    lengthOnly.Deliver({0.5f, 0.5f, 0.5f});
    EXPECT_FALSE(lengthOnly.hasSamples());
    AudioClip whole("tone", 1000, {0.5f});
    whole.Deliver({1.0f});
    EXPECT_EQ(whole.samples(), (std::vector<int16_t>{16384}));
}

}  // namespace
