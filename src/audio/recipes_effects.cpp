// Short one-shot effects: hits, pick-ups, interface blips, metal, water, fire and ice.

#include <cmath>

#include "audio/recipe_parts.h"
#include "audio/recipes_internal.h"

namespace Recipes {

using namespace Engine::Synth;
using enum FilterKind;

namespace {

// A low body thump: a sine falling fast in pitch.
void AddThump(Buffer& b, float at, float from, float to, float length, float gain) {
    Tone t = StruckTone(Wave::SINE, from, to, length, gain, 0.002f);
    // Dividing by the length makes thumps of different lengths die away in the same proportion:
    // the rate is 10 for 0.6 s and 20 for 0.3 s.
    t.decayRate = 6.0f / length;
    AddTone(b, at, t);
}

// A struck metal bar: inharmonic partials with high ones dying first.
void AddMetal(Buffer& b, float at, float base, float length, float gain) {
    // Ratios, gains and decays pair up by position, so the three lists must stay the same length.
    // At a base of 330 Hz the top partial lies near 4400 Hz, and over 1.25 s it decays at 11.2
    // against 2.8 for the lowest.
    AddPartials(b, at,
                {.base = base,
                 .ratios = {1.0f, 2.76f, 5.40f, 8.93f, 13.34f},
                 .gains = {1.0f, 0.7f, 0.45f, 0.3f, 0.2f},
                 .decays = {3.5f / length, 5.0f / length, 7.0f / length, 10.0f / length, 14.0f / length},
                 .duration = length,
                 .gain = gain});
}

// A coin-like chime: a sine with a quiet octave, decaying.
void AddChime(Buffer& b, float at, float freq, float length, float gain) {
    Tone t;
    t.freq = freq;
    t.duration = length;
    t.gain = gain;
    t.env = Envelope{0.002f, 0.0f, 1.0f, 0.02f};
    t.decayRate = 5.0f / length;
    AddTone(b, at, t);
    // The same tone is reused for the octave, so its envelope and duration carry over. Its faster
    // decay leaves the plain note ringing at the end.
    t.freq = freq * 2.0f;
    t.gain = gain * 0.3f;
    t.decayRate = 9.0f / length;
    AddTone(b, at, t);
}

// A drop falling into water: a short sine that glides up.
void AddDroplet(Buffer& b, float at, float freq, float gain) {
    AddGlide(b, at, freq, freq * 2.2f, 0.06f, gain, 0.002f, 0.03f);
}

// An interface blip: two square notes, the second longer, softened by a low-pass.
Buffer Blip(int first, int second, float cutoff) {
    Buffer b = Buffer::Seconds(0.22f);
    Tone t;
    t.wave = Wave::SQUARE;
    t.pulseWidth = 0.25f;
    t.duration = 0.09f;
    t.gain = 0.3f;
    t.env = Envelope{0.002f, 0.03f, 0.6f, 0.03f};
    t.freq = NoteHz(static_cast<float>(first));
    AddTone(b, 0.0f, t);
    t.freq = NoteHz(static_cast<float>(second));
    t.duration = 0.13f;
    // The second note starts 10 ms before the first one ends, so no gap is heard, and it stops at
    // 0.21 s, just inside the buffer.
    AddTone(b, 0.08f, t);
    LowPass(b, cutoff);
    Normalize(b, 0.55f);
    return b;
}

}  // namespace

Buffer ImpactHard(int variant) {
    Buffer b = Buffer::Seconds(0.45f);
    Noise noise(101 + variant);
    // Variants 0, 1 and 2 scale by 1, 1.12 and 1.24, so the thump starts at 160, 179.2 or 198.4 Hz
    // and always falls to 45 Hz. The seed changes too, which gives each variant its own noise.
    const float pitch = 1.0f + 0.12f * static_cast<float>(variant);
    AddThump(b, 0.0f, 160.0f * pitch, 45.0f, 0.35f, 0.9f);
    AddNoise(b, 0.0f, Struck(0.12f, 0.8f, 0.001f, {LOW_PASS, 2500.0f * pitch, 400.0f}), noise);
    // Clipping depends on the level it is given, so it comes before Normalize, which then sets the
    // final peak.
    SoftClip(b, 1.5f);
    Normalize(b, 0.9f);
    return b;
}

Buffer CollectItem(int variant) {
    static const float firstNotes[] = {83, 85, 86, 88};  // B5, C#6, D6, E6
    Buffer b = Buffer::Seconds(0.5f);
    // The mask keeps the index within the four notes: variant 4 wraps round to 0.
    const float first = firstNotes[variant & 3];
    AddChime(b, 0.0f, NoteHz(first), 0.12f, 0.5f);
    // Five semitones above the first note, so variant 0 goes from 83 to 88. It enters while the
    // first chime still sounds and ends at 0.49 s.
    AddChime(b, 0.07f, NoteHz(first + 5.0f), 0.42f, 0.6f);
    Normalize(b, 0.8f);
    return b;
}

Buffer Thumps() {
    Buffer b = Buffer::Seconds(1.0f);
    Noise noise(303);
    const float times[] = {0.0f, 0.28f, 0.52f};
    // Each thump starts 10 Hz lower than the one before: 110, 100, then 90 Hz. One generator runs
    // through all three, so their noise differs.
    for (int i = 0; i < 3; ++i) {
        AddThump(b, times[i], 110.0f - 10.0f * i, 40.0f, 0.3f, 0.8f);
        AddNoise(b, times[i], Struck(0.08f, 0.35f, 0.001f, {LOW_PASS, 600.0f}), noise);
    }
    Normalize(b, 0.85f);
    return b;
}

Buffer UiAccept() {
    // Seven semitones up for accept; UiBack goes the same distance down, with a duller filter.
    return Blip(76, 83, 6000.0f);
}

Buffer UiBack() {
    return Blip(79, 72, 5000.0f);
}

Buffer UiReset() {
    Buffer b = Buffer::Seconds(0.4f);
    Noise noise(505);
    // Attack and release add up to the full 0.35 s, so the noise swells and fades without holding.
    // Its band falls along with the triangle tone below.
    AddNoise(b, 0.0f, Shaped(0.35f, 0.6f, Pad(0.15f, 0.2f), {BAND_PASS, 3000.0f, 500.0f, 2.0f}), noise);
    Tone t;
    t.wave = Wave::TRIANGLE;
    t.freq = 900.0f;
    t.freqEnd = 300.0f;
    t.duration = 0.3f;
    t.gain = 0.2f;
    t.env = Envelope{0.01f, 0.0f, 1.0f, 0.1f};
    AddTone(b, 0.03f, t);
    Normalize(b, 0.7f);
    return b;
}

Buffer ImpactSoft() {
    Buffer b = Buffer::Seconds(0.3f);
    Noise noise(606);
    AddThump(b, 0.0f, 120.0f, 60.0f, 0.25f, 0.7f);
    // The 4 ms attack, against 1 ms in ImpactHard, and the low cutoff take the edge off the hit.
    AddNoise(b, 0.0f, Struck(0.1f, 0.4f, 0.004f, {LOW_PASS, 500.0f}), noise);
    Normalize(b, 0.7f);
    return b;
}

Buffer PopBubble() {
    Buffer b = Buffer::Seconds(0.14f);
    AddGlide(b, 0.0f, 280.0f, 1400.0f, 0.07f, 0.8f, 0.001f, 0.03f);
    // A fainter, higher glide overlaps the last 25 ms of the first. Nothing here is drawn, so this
    // recipe needs no generator.
    AddGlide(b, 0.045f, 700.0f, 1800.0f, 0.05f, 0.25f, 0.001f, 0.03f);
    Normalize(b, 0.85f);
    return b;
}

Buffer Anvil() {
    Buffer b = Buffer::Seconds(1.3f);
    Noise noise(707);
    AddThump(b, 0.0f, 140.0f, 50.0f, 0.3f, 0.8f);
    AddMetal(b, 0.0f, 330.0f, 1.25f, 0.6f);
    AddNoise(b, 0.0f, Struck(0.05f, 0.6f, 0.0005f, {HIGH_PASS, 2000.0f}), noise);
    Normalize(b, 0.9f);
    return b;
}

Buffer Clank() {
    Buffer b = Buffer::Seconds(0.4f);
    Noise noise(808);
    AddMetal(b, 0.0f, 620.0f, 0.38f, 0.5f);
    // A quieter second strike 45 ms later, at a lower base, makes the metal seem to rattle.
    AddMetal(b, 0.045f, 540.0f, 0.3f, 0.2f);
    AddNoise(b, 0.0f, Struck(0.03f, 0.5f, 0.0005f, {HIGH_PASS, 3000.0f}), noise);
    Normalize(b, 0.85f);
    return b;
}

Buffer ToiletFlush() {
    Buffer b = Buffer::Seconds(2.4f);
    Noise noise(909);
    // The lever clack, the rush of water swirling down, then gurgles.
    AddMetal(b, 0.0f, 900.0f, 0.08f, 0.15f);
    AddNoise(b, 0.1f, Shaped(1.9f, 0.9f, {0.25f, 0.6f, 0.5f, 0.8f}, {BAND_PASS, 600.0f, 2200.0f, 0.8f}),
             noise);
    for (int i = 0; i < 14; ++i) {
        // Gurgles come about every 0.12 s, each up to 0.05 s late. The last starts before 2.21 s
        // and ends before 2.29 s, inside the 2.4 s buffer.
        const float at = 0.6f + 0.12f * static_cast<float>(i) + noise.Range(0.0f, 0.05f);
        const float from = noise.Range(150.0f, 260.0f);
        AddGlide(b, at, from, from * 2.0f, 0.08f, 0.25f, 0.005f, 0.04f);
    }
    Normalize(b, 0.85f);
    return b;
}

Buffer WaterSplash() {
    Buffer b = Buffer::Seconds(2.0f);
    Noise noise(1001);
    AddNoise(b, 0.0f, Shaped(0.5f, 0.8f, {0.01f, 0.2f, 0.3f, 0.25f}, {BAND_PASS, 3000.0f, 900.0f, 0.7f}),
             noise);
    // An end cutoff of 0 keeps this band at 1500 Hz, unlike the first splash, which sweeps down.
    AddNoise(b, 0.3f, Shaped(1.6f, 0.35f, Pad(0.2f, 0.6f), {BAND_PASS, 1500.0f, 0.0f, 0.6f}), noise);
    for (int i = 0; i < 24; ++i) {
        // Drawn level first, then pitch, then time.
        const float gain = noise.Range(0.08f, 0.2f);
        const float freq = noise.Range(500.0f, 1400.0f);
        AddDroplet(b, noise.Range(0.05f, 1.8f), freq, gain);
    }
    Normalize(b, 0.8f);
    return b;
}

Buffer ElectricExplosion() {
    Buffer b = Buffer::Seconds(1.4f);
    Noise noise(1101);
    NoiseBurst boom = Struck(1.3f, 1.0f, 0.003f, {LOW_PASS, 3500.0f, 150.0f});
    // This decay acts on top of the struck envelope, so the boom drops away sooner than its 1.3 s
    // length suggests.
    boom.decayRate = 2.5f;
    AddNoise(b, 0.0f, boom, noise);
    AddThump(b, 0.0f, 90.0f, 30.0f, 0.6f, 0.9f);
    // Electric buzz and zaps.
    Tone buzz = StruckTone(Wave::SQUARE, 110.0f, 70.0f, 0.7f, 0.18f, 0.002f);
    buzz.vibratoRate = 31.0f;
    buzz.vibratoDepth = 2.0f;
    AddTone(b, 0.02f, buzz);
    for (int i = 0; i < 16; ++i) {
        // Pitch, length and level are drawn into locals and the start time in the call, so the
        // order stays fixed. Each zap falls to 0.4 of its pitch, such as 2000 to 800 Hz.
        const float freq = noise.Range(1500.0f, 4000.0f);
        const float duration = noise.Range(0.01f, 0.04f);
        const float gain = noise.Range(0.05f, 0.15f);
        AddTone(b, noise.Range(0.0f, 0.9f),
                StruckTone(Wave::SAW, freq, freq * 0.4f, duration, gain, 0.0005f));
    }
    SoftClip(b, 2.0f);
    Normalize(b, 0.9f);
    return b;
}

Buffer TurnToIce() {
    Buffer b = Buffer::Seconds(1.3f);
    Noise noise(1201);
    // Rising crystalline chimes over a cracking crunch.
    for (int i = 0; i < 10; ++i) {
        const float at = 0.07f * static_cast<float>(i);
        // Notes climb in whole tones from 84 to 94, then start again at 84 for the last four. The
        // draw detunes each by up to 1 percent, which makes the overlapping chimes shimmer.
        AddChime(b, at, NoteHz(84.0f + 2.0f * static_cast<float>(i % 6)) * noise.Range(0.99f, 1.01f), 0.5f,
                 0.18f);
    }
    // Only level and time are drawn here; length and cutoff are single values and take no draw.
    AddCrackles(b, noise,
                {.count = 30,
                 .duration = 0.015f,
                 .gain = {0.1f, 0.35f},
                 .filter = HIGH_PASS,
                 .cutoff = 2500.0f,
                 .at = {0.0f, 0.8f}});
    Normalize(b, 0.8f);
    return b;
}

Buffer WaterPipeEnd() {
    Buffer b = Buffer::Seconds(1.2f);
    Noise noise(1301);
    // Water gushing out of the last pipe, then a glug as it settles.
    AddNoise(b, 0.0f, Shaped(0.9f, 0.6f, {0.05f, 0.3f, 0.5f, 0.4f}, {BAND_PASS, 800.0f, 2000.0f, 0.8f}),
             noise);
    for (int i = 0; i < 5; ++i) {
        // Starting pitches climb from 180 to 340 Hz in steps of 40. The first glugs overlap the
        // end of the gush, and the last one ends at 1.08 s.
        const float from = 180.0f + 40.0f * static_cast<float>(i);
        AddGlide(b, 0.55f + 0.11f * static_cast<float>(i), from, from * 1.8f, 0.09f, 0.35f, 0.005f, 0.05f);
    }
    Normalize(b, 0.8f);
    return b;
}

Buffer SpringBounce() {
    Buffer b = Buffer::Seconds(0.7f);
    Tone t = StruckTone(Wave::TRIANGLE, 180.0f, 420.0f, 0.65f, 0.6f, 0.002f);
    t.vibratoRate = 14.0f;
    t.vibratoDepth = 2.5f;
    AddTone(b, 0.0f, t);
    // The second layer doubles both ends of the sweep, so it stays an octave above the first.
    // Length, envelope and vibrato carry over, which makes both layers wobble together.
    t.wave = Wave::SINE;
    t.freq = 360.0f;
    t.freqEnd = 840.0f;
    t.gain = 0.25f;
    AddTone(b, 0.0f, t);
    Normalize(b, 0.8f);
    return b;
}

Buffer FlameThrower() {
    Buffer b = Buffer::Seconds(1.3f);
    Noise noise(1401);
    AddNoise(b, 0.0f, Shaped(1.25f, 1.0f, {0.08f, 0.2f, 0.7f, 0.45f}, {LOW_PASS, 400.0f, 1800.0f, 1.2f}),
             noise);
    AddNoise(b, 0.05f, Shaped(1.1f, 0.05f, Pad(0.05f, 0.4f), {HIGH_PASS, 4000.0f}), noise);
    AddCrackles(b, noise,
                {.count = 25,
                 .duration = 0.008f,
                 .gain = {0.2f, 0.5f},
                 .cutoff = {1500.0f, 5000.0f},
                 .q = 2.0f,
                 .at = {0.1f, 1.1f}});
    // Clipping the roar, hiss and crackles together lets the loud peaks press on the rest, which
    // roughens the flame.
    SoftClip(b, 1.5f);
    Normalize(b, 0.85f);
    return b;
}

Buffer IceBlow() {
    Buffer b = Buffer::Seconds(1.1f);
    Noise noise(1501);
    AddNoise(b, 0.0f, Shaped(1.0f, 0.9f, {0.06f, 0.2f, 0.6f, 0.5f}, {BAND_PASS, 6000.0f, 1500.0f, 1.5f}),
             noise);
    // Chimes start before 0.7 s and last 0.3 s, so they are over by the time the 1 s gust ends.
    for (int i = 0; i < 8; ++i) {
        AddChime(b, noise.Range(0.1f, 0.7f), NoteHz(noise.Range(90.0f, 98.0f)), 0.3f, 0.08f);
    }
    Normalize(b, 0.8f);
    return b;
}

Buffer ThiefThrow() {
    Buffer b = Buffer::Seconds(0.6f);
    Noise noise(1601);
    // An effort grunt and the whoosh of the thrown thing.
    Voice grunt = Cry(0.18f, 150.0f, 170.0f, 120.0f, 0.3f, 'u', 'a', 1.0f);
    // Replaces the gain of 0.6 that Cry sets, and adds breath and roughness, which Cry leaves at
    // their defaults.
    grunt.gain = 0.5f;
    grunt.breath = 0.3f;
    grunt.roughness = 0.4f;
    AddVoice(b, 0.0f, grunt, noise);
    // The whoosh starts 60 ms before the grunt ends, so effort and throw sound like one movement.
    AddNoise(b, 0.12f, Shaped(0.4f, 0.7f, Pad(0.15f, 0.25f), {BAND_PASS, 600.0f, 3000.0f, 2.5f}), noise);
    Normalize(b, 0.8f);
    return b;
}

}  // namespace Recipes
