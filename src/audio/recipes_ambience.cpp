// Ambience loops: each is rendered a little longer than the loop and its tail cross-faded into its head, so
// it repeats without a click.

#include <cmath>

#include "audio/recipe_parts.h"
#include "audio/recipes_internal.h"

namespace Recipes {

using namespace Engine::Synth;

namespace {

constexpr float CROSSFADE = 0.25f;
constexpr float TWO_PI = 6.28318530718f;

// Adds the extra tail that Finish folds back into the head: a 4 s loop is rendered as 4.25 s.
// Every loop here has to start with this and end with Finish, or its length and its seam come out
// wrong.
Buffer LoopBuffer(float seconds) {
    return Buffer::Seconds(seconds + CROSSFADE);
}

// The level is set after the cross-fade, because blending the tail into the head can change the
// peak.
Buffer Finish(Buffer b, float peak) {
    MakeSeamlessLoop(b, CROSSFADE);
    Normalize(b, peak);
    return b;
}

// Noise through a filter held for the whole buffer.
void AddBed(Buffer& b, Noise& noise, FilterKind kind, float freq, float q, float gain) {
    AddNoise(b, 0.0f, Shaped(b.length(), gain, Pad(0.0f, 0.0f), {kind, freq, 0.0f, q}), noise);
}

// Slow swell: multiplies by 1 - depth/2 + depth/2 × sin, with a whole number of cycles over `period`.
void Swell(Buffer& b, float cycles, float period, float depth) {
    // The period is the loop length, not the longer buffer length. With whole cycles, a moment in
    // the tail then gets the same gain as the moment in the head it is blended with.
    const float w = TWO_PI * cycles / (period * static_cast<float>(b.sampleRate));
    for (size_t i = 0; i < b.samples.size(); ++i) {
        // The gain never rises above 1: a depth of 0.35 moves it between 0.65 and 1, starting from
        // 0.825.
        b.samples[i] *= 1.0f - depth * 0.5f + depth * 0.5f * std::sin(w * static_cast<float>(i));
    }
}

// Bubbles rising through a liquid at drawn times: each draws its pitch, gain, length, upward glide (as a
// ratio of its pitch) and time, in that order.
struct Bubbles {
    int count = 0;
    Spread from;
    Spread gain;
    Spread length;
    Spread ratio;
    Spread at;
};
void AddBubbles(Buffer& b, Noise& noise, const Bubbles& s) {
    for (int i = 0; i < s.count; ++i) {
        const float from = Draw(noise, s.from);
        const float gain = Draw(noise, s.gain);
        const float length = Draw(noise, s.length);
        const float ratio = Draw(noise, s.ratio);
        const float at = Draw(noise, s.at);
        // The glide's end is a multiple of its start, so 80 Hz with a ratio of 2 rises to 160 Hz.
        // Half of the bubble's length is spent on the release.
        AddGlide(b, at, from, from * ratio, length, gain, 0.004f, length * 0.5f);
    }
}

}  // namespace

Buffer GasLoop() {
    const float len = 4.0f;
    Buffer b = LoopBuffer(len);
    Noise noise(4001);
    AddBed(b, noise, FilterKind::HIGH_PASS, 3500.0f, 0.7f, 0.5f);
    AddBed(b, noise, FilterKind::BAND_PASS, 7000.0f, 1.0f, 0.4f);
    Swell(b, 2.0f, len, 0.35f);
    return Finish(std::move(b), 0.6f);
}

Buffer LavaLoop() {
    const float len = 4.0f;
    Buffer b = LoopBuffer(len);
    Noise noise(4101);
    AddBed(b, noise, FilterKind::LOW_PASS, 180.0f, 0.9f, 1.0f);
    // Bubbles start before 4 s and last under 0.18 s, so even the latest ends inside the 4.25 s
    // buffer, and its end is blended into the head.
    AddBubbles(b, noise,
               {.count = 26,
                .from = {60.0f, 110.0f},
                .gain = {0.15f, 0.35f},
                .length = {0.08f, 0.18f},
                .ratio = {1.8f, 2.8f},
                .at = {0.0f, len}});
    AddCrackles(b, noise,
                {.count = 10,
                 .duration = 0.03f,
                 .gain = {0.1f, 0.2f},
                 .attack = 0.001f,
                 .cutoff = {400.0f, 900.0f},
                 .q = 3.0f,
                 .at = {0.0f, len}});
    return Finish(std::move(b), 0.75f);
}

Buffer RollingRockLoop() {
    const float len = 3.0f;
    Buffer b = LoopBuffer(len);
    Noise noise(4201);
    AddBed(b, noise, FilterKind::LOW_PASS, 140.0f, 0.8f, 1.0f);
    AddBed(b, noise, FilterKind::BAND_PASS, 900.0f, 1.5f, 0.15f);
    // Gaps of 0.3 to 0.38 s keep the thuds from sounding mechanical and give 9 to 11 of them over
    // 3.25 s. Each pass draws the thud's pitch first and then the gap to the next one.
    for (float at = 0.0f; at < len + CROSSFADE; at += 0.3f + noise.Range(0.0f, 0.08f)) {
        AddTone(b, at, StruckTone(Wave::SINE, noise.Range(70.0f, 100.0f), 40.0f, 0.16f, 0.5f, 0.003f));
    }
    Swell(b, 3.0f, len, 0.3f);
    return Finish(std::move(b), 0.7f);
}

Buffer FireLoop() {
    const float len = 4.0f;
    Buffer b = LoopBuffer(len);
    Noise noise(4301);
    AddBed(b, noise, FilterKind::LOW_PASS, 450.0f, 0.8f, 0.8f);
    AddBed(b, noise, FilterKind::HIGH_PASS, 5000.0f, 0.7f, 0.02f);
    // The swell comes before the crackles, so only the two beds breathe and the crackles keep
    // their drawn levels.
    Swell(b, 3.0f, len, 0.3f);
    AddCrackles(b, noise,
                {.count = 70,
                 .duration = {0.004f, 0.015f},
                 .gain = {0.15f, 0.5f},
                 .cutoff = {1200.0f, 6000.0f},
                 .q = 1.5f,
                 .at = {0.0f, len + CROSSFADE}});
    return Finish(std::move(b), 0.7f);
}

Buffer IceWindLoop() {
    const float len = 4.0f;
    Buffer b = LoopBuffer(len);
    Noise noise(4401);
    // A howl: band-passed noise whose centre drifts up and down, twice per loop.
    const float rate = static_cast<float>(b.sampleRate);
    Biquad howl, whistle;
    for (size_t i = 0; i < b.samples.size(); ++i) {
        // The filters are retuned once every 64 samples, which spares a sine and power calculation
        // per sample. The test also holds at i = 0, so both filters are set before they process
        // anything.
        if ((i & 63) == 0) {
            const float t = static_cast<float>(i) / rate;
            const float drift = std::sin(TWO_PI * 2.0f * t / len) + 0.4f * std::sin(TWO_PI * 5.0f * t / len);
            // The drift stays within plus or minus 1.4, which keeps this centre between about 330
            // and 1280 Hz and the whistle's between about 1150 and 2510 Hz. Both sines make whole
            // cycles per loop, so the pitch meets itself at the seam.
            howl.SetBandPass(rate, 650.0f * std::pow(2.0f, 0.7f * drift), 3.0f);
            whistle.SetBandPass(rate, 1700.0f * std::pow(2.0f, 0.4f * drift), 12.0f);
        }
        const float n = noise.Next();
        // This assigns instead of adding, so it has to run before anything else is put into the
        // buffer. Both filters hear the same noise value, which ties the whistle to the howl.
        b.samples[i] = howl.Process(n) + 0.5f * whistle.Process(n);
    }
    AddBed(b, noise, FilterKind::HIGH_PASS, 4000.0f, 0.7f, 0.012f);
    Swell(b, 2.0f, len, 0.5f);
    return Finish(std::move(b), 0.65f);
}

Buffer WaterLoop() {
    const float len = 4.0f;
    Buffer b = LoopBuffer(len);
    Noise noise(4501);
    AddBed(b, noise, FilterKind::BAND_PASS, 1100.0f, 0.6f, 0.5f);
    AddBed(b, noise, FilterKind::LOW_PASS, 300.0f, 0.7f, 0.4f);
    // Start times run through the cross-fade tail too, so the bubbling does not thin out at the
    // seam. The single ratio takes no draw.
    AddBubbles(b, noise,
               {.count = 90,
                .from = {400.0f, 1200.0f},
                .gain = {0.04f, 0.12f},
                .length = {0.03f, 0.07f},
                .ratio = 1.9f,
                .at = {0.0f, len + CROSSFADE}});
    return Finish(std::move(b), 0.6f);
}

Buffer LaserLoop() {
    // A steady electric hum; every frequency makes a whole number of cycles in the loop.
    const float len = 2.0f;
    Buffer b = LoopBuffer(len);
    Noise noise(4601);
    Tone hum;
    hum.wave = Wave::SAW;
    hum.freq = 110.0f;
    hum.duration = b.length();
    hum.gain = 0.3f;
    // Full level from start to end: an attack or a release would put a dip at the seam.
    hum.env = Envelope{0.0f, 0.0f, 1.0f, 0.0f};
    AddTone(b, 0.0f, hum);
    Tone beam;
    beam.freq = 880.0f;
    beam.duration = b.length();
    beam.gain = 0.25f;
    beam.env = hum.env;
    beam.vibratoRate = 6.0f;
    beam.vibratoDepth = 0.4f;
    AddTone(b, 0.0f, beam);
    // A half hertz still fits, because the loop lasts 2 s: 1320.5 Hz makes 2641 cycles. The
    // vibrato rates fit as well, with 12 and 16 cycles. Duration, envelope and vibrato depth carry
    // over from the first beam.
    beam.freq = 1320.5f;
    beam.gain = 0.1f;
    beam.vibratoRate = 8.0f;
    AddTone(b, 0.0f, beam);
    // Filtering here softens the tones only; the noise bed is added afterwards and keeps its own
    // band.
    LowPass(b, 3500.0f);
    AddBed(b, noise, FilterKind::BAND_PASS, 3000.0f, 2.0f, 0.05f);
    return Finish(std::move(b), 0.6f);
}

}  // namespace Recipes
