/*
 * Renders short sounds into buffers and measures them, rather than comparing samples with stored
 * data. Pitch is read from zero crossings or autocorrelation, loudness from peak or RMS, so the
 * tests allow tolerances where the exact waveform does not matter. Times are in seconds and the
 * sample rate is 44100, which makes the bare 4410 used below a tenth of a second.
 */
#include "platform/audio/synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace Engine::Synth;

// Frequency estimated from rising zero crossings over [from, to) seconds.
float MeasuredHz(const Buffer& b, float from, float to) {
    int crossings = 0;
    // The window must lie inside the buffer and have some length, since the count is divided by
    // it. One crossing more or less shifts the result by 1 Hz over a second, but by 10 Hz over a
    // tenth.
    const size_t a = static_cast<size_t>(b.IndexAt(from)), z = static_cast<size_t>(b.IndexAt(to));
    for (size_t i = a + 1; i < z; ++i) {
        if (b.samples[i - 1] < 0.0f && b.samples[i] >= 0.0f) ++crossings;
    }
    return static_cast<float>(crossings) / (to - from);
}

// The start offset must be below the sample count: the divisor is an unsigned difference, which
// would be zero or wrap round.
float Rms(const Buffer& b, size_t from = 0) {
    double s = 0;
    for (size_t i = from; i < b.samples.size(); ++i) s += b.samples[i] * b.samples[i];
    return static_cast<float>(std::sqrt(s / static_cast<double>(b.samples.size() - from)));
}

Tone Steady(Wave wave, float freq, float seconds) {
    Tone t;
    t.wave = wave;
    t.freq = freq;
    t.duration = seconds;
    t.gain = 0.5f;
    // No attack, decay or release and full sustain: the level stays flat, so measurements see only
    // the oscillator.
    t.env = Envelope{0.0f, 0.0f, 1.0f, 0.0f};
    return t;
}

TEST(Synth, NoteNumbersGiveEqualTemperedPitches) {
    EXPECT_FLOAT_EQ(NoteHz(69), 440.0f);
    EXPECT_NEAR(NoteHz(81), 880.0f, 0.01f);
    // Nine semitones below 440 Hz: 440 * 2^(-9/12) = 261.626.
    EXPECT_NEAR(NoteHz(60), 261.626f, 0.01f);
}

TEST(Synth, OscillatorsPlayTheirPitchAtEveryWaveShape) {
    for (Wave w : {Wave::SINE, Wave::TRIANGLE, Wave::SQUARE, Wave::SAW}) {
        SCOPED_TRACE(static_cast<int>(w));
        Buffer b = Buffer::Seconds(1.0f);
        AddTone(b, 0.0f, Steady(w, 440.0f, 1.0f));
        EXPECT_NEAR(MeasuredHz(b, 0.0f, 1.0f), 440.0f, 3.0f);
        float peak = 0;
        for (float s : b.samples) peak = std::max(peak, std::fabs(s));
        EXPECT_NEAR(peak, 0.5f, 0.1f);
    }
}

TEST(Synth, PitchSweepMovesFromStartToEnd) {
    Buffer b = Buffer::Seconds(1.0f);
    Tone t = Steady(Wave::SINE, 200.0f, 1.0f);
    t.freqEnd = 800.0f;
    AddTone(b, 0.0f, t);
    // The tolerances are wide because the count moves in 10 Hz steps. A linear sweep averages 230
    // and 770 Hz in the two windows, one of constant ratio about 214 and 746; either passes.
    EXPECT_NEAR(MeasuredHz(b, 0.0f, 0.1f), 215.0f, 25.0f);
    EXPECT_NEAR(MeasuredHz(b, 0.9f, 1.0f), 750.0f, 60.0f);
}

// The tone runs from 0.75 s to 1.25 s in a one-second buffer, so its last 0.25 s either falls away
// or lands at the head. The silence check on the cut buffer also shows that nothing wrapped there.
TEST(Synth, ToneStartsAtItsTimeAndIsCutAtTheEndUnlessWrapped) {
    Buffer cut = Buffer::Seconds(1.0f), wrapped = Buffer::Seconds(1.0f);
    AddTone(cut, 0.75f, Steady(Wave::SINE, 440.0f, 0.5f));
    AddTone(wrapped, 0.75f, Steady(Wave::SINE, 440.0f, 0.5f), true);
    float before = 0, wrappedHead = 0;
    for (int i = 0; i < cut.IndexAt(0.7f); ++i) before = std::max(before, std::fabs(cut.samples[i]));
    for (int i = 0; i < wrapped.IndexAt(0.2f); ++i)
        wrappedHead = std::max(wrappedHead, std::fabs(wrapped.samples[i]));
    EXPECT_EQ(before, 0.0f);
    EXPECT_GT(wrappedHead, 0.4f) << "the last quarter second rings into the start";
}

TEST(Synth, EnvelopeShapesTheLevel) {
    // Rise to 1 by 0.1 s, fall to 0.5 by 0.3 s, hold, then fade over the last 0.2 s of the
    // one-second tone. At 0.2 s the fall is half done, giving 0.75; at 0.9 s the fade is half
    // done, giving 0.25.
    const Envelope e{0.1f, 0.2f, 0.5f, 0.2f};
    struct Case {
        float t, expected;
    } cases[] = {{0.0f, 0.0f}, {0.05f, 0.5f}, {0.1f, 1.0f},  {0.2f, 0.75f},
                 {0.3f, 0.5f}, {0.6f, 0.5f},  {0.9f, 0.25f}, {1.0f, 0.0f}};
    for (const auto& c : cases) EXPECT_NEAR(e.Level(c.t, 1.0f), c.expected, 1e-4f) << "t=" << c.t;
}

TEST(Synth, FiltersPassAndStopTheirBands) {
    struct Case {
        FilterKind kind;
        float cutoff, probe;
        bool passes;
    } cases[] = {{FilterKind::LOW_PASS, 1000, 100, true},   {FilterKind::LOW_PASS, 1000, 8000, false},
                 {FilterKind::HIGH_PASS, 1000, 8000, true}, {FilterKind::HIGH_PASS, 1000, 100, false},
                 {FilterKind::BAND_PASS, 1000, 1000, true}, {FilterKind::BAND_PASS, 1000, 8000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind) << " probe " << c.probe);
        Buffer b = Buffer::Seconds(0.5f);
        AddTone(b, 0.0f, Steady(Wave::SINE, c.probe, 0.5f));
        // Taken before the filter overwrites the buffer in place. Both readings skip the first
        // tenth of a second, where the filter is still settling.
        const float in = Rms(b, 4410);
        Biquad f = c.kind == FilterKind::LOW_PASS    ? Biquad::LowPass(44100, c.cutoff)
                   : c.kind == FilterKind::HIGH_PASS ? Biquad::HighPass(44100, c.cutoff)
                                                     : Biquad::BandPass(44100, c.cutoff, 2.0f);
        // The filter carries state from sample to sample, so each case builds a new one and feeds
        // it in order.
        for (float& s : b.samples) s = f.Process(s);
        const float ratio = Rms(b, 4410) / in;
        if (c.passes) {
            EXPECT_GT(ratio, 0.8f);
        } else {
            EXPECT_LT(ratio, 0.1f);
        }
    }
}

TEST(Synth, NoiseIsRepeatableAndInRange) {
    Noise a(42), b(42), c(43);
    bool same = true, differs = false, inRange = true;
    for (int i = 0; i < 10000; ++i) {
        const float x = a.Next(), y = b.Next(), z = c.Next();
        same = same && x == y;
        differs = differs || x != z;
        inRange = inRange && x >= -1.0f && x <= 1.0f;
    }
    EXPECT_TRUE(same);
    EXPECT_TRUE(differs);
    EXPECT_TRUE(inRange);
}

TEST(Synth, SeamlessLoopDropsTheCrossfadeAndJoinsSmoothly) {
    // The extra quarter second is used up by the crossfade, leaving 2 s or 88200 samples.
    Buffer b = Buffer::Seconds(2.25f);
    Noise noise(7);
    NoiseBurst bed;
    bed.duration = 2.25f;
    bed.env = Envelope{0, 0, 1, 0};
    bed.filter = FilterKind::LOW_PASS;
    bed.cutoff = 300.0f;
    AddNoise(b, 0.0f, bed, noise);
    // Before: the end and the start are unrelated noise, so they jump.
    MakeSeamlessLoop(b, 0.25f);
    EXPECT_EQ(b.samples.size(), static_cast<size_t>(2.0f * 44100));
    float localStep = 0;
    for (size_t i = 1; i < 512; ++i)
        localStep = std::max(localStep, std::fabs(b.samples[i] - b.samples[i - 1]));
    // When the loop repeats, the last sample is followed by the first. That jump may be no larger
    // than the largest step between neighbours near the start; the 300 Hz low-pass keeps those
    // steps small, so a bad seam would stand out.
    EXPECT_LE(std::fabs(b.samples.front() - b.samples.back()), localStep);
}

TEST(Synth, FormantVoiceIsVoicedAtItsPitch) {
    Buffer b = Buffer::Seconds(0.6f);
    Noise noise(1);
    Voice v;
    v.duration = 0.6f;
    // A constant pitch without vibrato or breath gives a fixed period of 44100 / 200 = 220.5
    // samples.
    v.pitchStart = v.pitchPeak = v.pitchEnd = 200.0f;
    v.vibratoDepth = 0.0f;
    v.breath = 0.0f;
    AddVoice(b, 0.0f, v, noise);
    // The pitch shows as the repetition period of the waveform: the first lag whose autocorrelation comes
    // close to the best one (multiples of the period correlate as well).
    const size_t from = 4410, len = 8820;
    std::vector<double> corr(500, 0.0);
    double best = 0;
    // Lags 50 to 499 cover about 882 down to 88 Hz. The double period, 441, is also in range,
    // which is why the largest value alone would not do.
    for (int lag = 50; lag < 500; ++lag) {
        for (size_t i = from; i < from + len; ++i) corr[lag] += b.samples[i] * b.samples[i + lag];
        best = std::max(best, corr[lag]);
    }
    // Stopping at 499 keeps the look at the next lag inside the 500 entries. Lags 215 to 227
    // satisfy the 6 Hz tolerance.
    int bestLag = 50;
    while (bestLag < 499 && !(corr[bestLag] > 0.9 * best && corr[bestLag] >= corr[bestLag + 1])) ++bestLag;
    EXPECT_NEAR(44100.0f / static_cast<float>(bestLag), 200.0f, 6.0f);
    EXPECT_GT(Rms(b), 0.01f);
}

TEST(Synth, NormalizeAndSoftClipKeepSamplesInRange) {
    Buffer b = Buffer::Seconds(0.1f);
    AddTone(b, 0.0f, Steady(Wave::SQUARE, 300.0f, 0.1f));
    // Brings the square wave to about 2.5, well beyond full scale, so the clipper has work to do.
    for (float& s : b.samples) s *= 5.0f;
    SoftClip(b, 2.0f);
    for (float s : b.samples) ASSERT_LE(std::fabs(s), 1.0f);
    Normalize(b, 0.5f);
    float peak = 0;
    for (float s : b.samples) peak = std::max(peak, std::fabs(s));
    EXPECT_NEAR(peak, 0.5f, 1e-5f);
    Buffer silent = Buffer::Seconds(0.1f);
    // Silence has a peak of zero, so scaling by target over peak would divide by zero; the samples
    // must stay exactly 0.
    Normalize(silent);
    for (float s : silent.samples) ASSERT_EQ(s, 0.0f);
}

}  // namespace
