// Ambience loops: each is rendered a little longer than the loop and its tail cross-faded into its head, so
// it repeats without a click.

#include <cmath>

#include "audio/recipes_internal.h"

namespace Recipes {

using namespace Engine::Synth;

namespace {

constexpr float CROSSFADE = 0.25f;
constexpr float TWO_PI = 6.28318530718f;

Buffer LoopBuffer(float seconds) {
    return Buffer::Seconds(seconds + CROSSFADE);
}

Buffer Finish(Buffer b, float peak) {
    MakeSeamlessLoop(b, CROSSFADE);
    Normalize(b, peak);
    return b;
}

// Noise through a filter held for the whole buffer.
void AddBed(Buffer& b, Noise& noise, FilterKind kind, float freq, float q, float gain) {
    NoiseBurst bed;
    bed.duration = b.length();
    bed.gain = gain;
    bed.env = Envelope{0.0f, 0.0f, 1.0f, 0.0f};
    bed.filter = kind;
    bed.cutoff = freq;
    bed.q = q;
    AddNoise(b, 0.0f, bed, noise);
}

// Slow swell: multiplies by 1 - depth/2 + depth/2 × sin, with a whole number of cycles over `period`.
void Swell(Buffer& b, float cycles, float period, float depth) {
    const float w = TWO_PI * cycles / (period * static_cast<float>(b.sampleRate));
    for (size_t i = 0; i < b.samples.size(); ++i) {
        b.samples[i] *= 1.0f - depth * 0.5f + depth * 0.5f * std::sin(w * static_cast<float>(i));
    }
}

void AddBubble(Buffer& b, float at, float from, float to, float length, float gain) {
    Tone t;
    t.freq = from;
    t.freqEnd = to;
    t.duration = length;
    t.gain = gain;
    t.env = Envelope{0.004f, 0.0f, 1.0f, length * 0.5f};
    AddTone(b, at, t);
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
    for (int i = 0; i < 26; ++i) {
        const float from = noise.Range(60.0f, 110.0f);
        AddBubble(b, noise.Range(0.0f, len), from, from * noise.Range(1.8f, 2.8f), noise.Range(0.08f, 0.18f),
                  noise.Range(0.15f, 0.35f));
    }
    for (int i = 0; i < 10; ++i) {
        NoiseBurst pop;
        pop.duration = 0.03f;
        pop.gain = noise.Range(0.1f, 0.2f);
        pop.env = Pluck(0.001f, 0.03f);
        pop.filter = FilterKind::BAND_PASS;
        pop.cutoff = noise.Range(400.0f, 900.0f);
        pop.q = 3.0f;
        AddNoise(b, noise.Range(0.0f, len), pop, noise);
    }
    return Finish(std::move(b), 0.75f);
}

Buffer RollingRockLoop() {
    const float len = 3.0f;
    Buffer b = LoopBuffer(len);
    Noise noise(4201);
    AddBed(b, noise, FilterKind::LOW_PASS, 140.0f, 0.8f, 1.0f);
    AddBed(b, noise, FilterKind::BAND_PASS, 900.0f, 1.5f, 0.15f);
    for (float at = 0.0f; at < len + CROSSFADE; at += 0.3f + noise.Range(0.0f, 0.08f)) {
        Tone bump;
        bump.freq = noise.Range(70.0f, 100.0f);
        bump.freqEnd = 40.0f;
        bump.duration = 0.16f;
        bump.gain = 0.5f;
        bump.env = Pluck(0.003f, 0.16f);
        AddTone(b, at, bump);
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
    Swell(b, 3.0f, len, 0.3f);
    for (int i = 0; i < 70; ++i) {
        NoiseBurst crackle;
        crackle.duration = noise.Range(0.004f, 0.015f);
        crackle.gain = noise.Range(0.15f, 0.5f);
        crackle.env = Pluck(0.0005f, crackle.duration);
        crackle.filter = FilterKind::BAND_PASS;
        crackle.cutoff = noise.Range(1200.0f, 6000.0f);
        crackle.q = 1.5f;
        AddNoise(b, noise.Range(0.0f, len + CROSSFADE), crackle, noise);
    }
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
        if ((i & 63) == 0) {
            const float t = static_cast<float>(i) / rate;
            const float drift = std::sin(TWO_PI * 2.0f * t / len) + 0.4f * std::sin(TWO_PI * 5.0f * t / len);
            howl.SetBandPass(rate, 650.0f * std::pow(2.0f, 0.7f * drift), 3.0f);
            whistle.SetBandPass(rate, 1700.0f * std::pow(2.0f, 0.4f * drift), 12.0f);
        }
        const float n = noise.Next();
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
    for (int i = 0; i < 90; ++i) {
        const float from = noise.Range(400.0f, 1200.0f);
        AddBubble(b, noise.Range(0.0f, len + CROSSFADE), from, from * 1.9f, noise.Range(0.03f, 0.07f),
                  noise.Range(0.04f, 0.12f));
    }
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
    beam.freq = 1320.5f;
    beam.gain = 0.1f;
    beam.vibratoRate = 8.0f;
    AddTone(b, 0.0f, beam);
    LowPass(b, 3500.0f);
    AddBed(b, noise, FilterKind::BAND_PASS, 3000.0f, 2.0f, 0.05f);
    return Finish(std::move(b), 0.6f);
}

}  // namespace Recipes
