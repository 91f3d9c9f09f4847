// Short one-shot effects: hits, pick-ups, interface blips, metal, water, fire and ice.

#include <cmath>

#include "audio/recipes_internal.h"

namespace Recipes {

using namespace Engine::Synth;

namespace {

// A low body thump: a sine falling fast in pitch.
void AddThump(Buffer& b, float at, float from, float to, float length, float gain) {
    Tone t;
    t.wave = Wave::SINE;
    t.freq = from;
    t.freqEnd = to;
    t.duration = length;
    t.gain = gain;
    t.env = Pluck(0.002f, length);
    t.decayRate = 6.0f / length;
    AddTone(b, at, t);
}

// A struck metal bar: inharmonic partials with high ones dying first.
void AddMetal(Buffer& b, float at, float base, float length, float gain) {
    Partials p;
    p.base = base;
    p.ratios = {1.0f, 2.76f, 5.40f, 8.93f, 13.34f};
    p.gains = {1.0f, 0.7f, 0.45f, 0.3f, 0.2f};
    p.decays = {3.5f / length, 5.0f / length, 7.0f / length, 10.0f / length, 14.0f / length};
    p.duration = length;
    p.gain = gain;
    AddPartials(b, at, p);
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
    t.freq = freq * 2.0f;
    t.gain = gain * 0.3f;
    t.decayRate = 9.0f / length;
    AddTone(b, at, t);
}

// A drop falling into water: a short sine that glides up.
void AddDroplet(Buffer& b, float at, float freq, float gain) {
    Tone t;
    t.freq = freq;
    t.freqEnd = freq * 2.2f;
    t.duration = 0.06f;
    t.gain = gain;
    t.env = Envelope{0.002f, 0.0f, 1.0f, 0.03f};
    AddTone(b, at, t);
}

}  // namespace

Buffer ImpactHard(int variant) {
    Buffer b = Buffer::Seconds(0.45f);
    Noise noise(101 + variant);
    const float pitch = 1.0f + 0.12f * static_cast<float>(variant);
    AddThump(b, 0.0f, 160.0f * pitch, 45.0f, 0.35f, 0.9f);
    NoiseBurst crack;
    crack.duration = 0.12f;
    crack.gain = 0.8f;
    crack.env = Pluck(0.001f, 0.12f);
    crack.filter = FilterKind::LOW_PASS;
    crack.cutoff = 2500.0f * pitch;
    crack.cutoffEnd = 400.0f;
    AddNoise(b, 0.0f, crack, noise);
    SoftClip(b, 1.5f);
    Normalize(b, 0.9f);
    return b;
}

Buffer CollectItem(int variant) {
    static const float firstNotes[] = {83, 85, 86, 88};  // B5, C#6, D6, E6
    Buffer b = Buffer::Seconds(0.5f);
    const float first = firstNotes[variant & 3];
    AddChime(b, 0.0f, NoteHz(first), 0.12f, 0.5f);
    AddChime(b, 0.07f, NoteHz(first + 5.0f), 0.42f, 0.6f);
    Normalize(b, 0.8f);
    return b;
}

Buffer Thumps() {
    Buffer b = Buffer::Seconds(1.0f);
    Noise noise(303);
    const float times[] = {0.0f, 0.28f, 0.52f};
    for (int i = 0; i < 3; ++i) {
        AddThump(b, times[i], 110.0f - 10.0f * i, 40.0f, 0.3f, 0.8f);
        NoiseBurst n;
        n.duration = 0.08f;
        n.gain = 0.35f;
        n.env = Pluck(0.001f, 0.08f);
        n.filter = FilterKind::LOW_PASS;
        n.cutoff = 600.0f;
        AddNoise(b, times[i], n, noise);
    }
    Normalize(b, 0.85f);
    return b;
}

Buffer UiAccept() {
    Buffer b = Buffer::Seconds(0.22f);
    Tone t;
    t.wave = Wave::SQUARE;
    t.pulseWidth = 0.25f;
    t.duration = 0.09f;
    t.gain = 0.3f;
    t.env = Envelope{0.002f, 0.03f, 0.6f, 0.03f};
    t.freq = NoteHz(76);
    AddTone(b, 0.0f, t);
    t.freq = NoteHz(83);
    t.duration = 0.13f;
    AddTone(b, 0.08f, t);
    LowPass(b, 6000.0f);
    Normalize(b, 0.55f);
    return b;
}

Buffer UiBack() {
    Buffer b = Buffer::Seconds(0.22f);
    Tone t;
    t.wave = Wave::SQUARE;
    t.pulseWidth = 0.25f;
    t.duration = 0.09f;
    t.gain = 0.3f;
    t.env = Envelope{0.002f, 0.03f, 0.6f, 0.03f};
    t.freq = NoteHz(79);
    AddTone(b, 0.0f, t);
    t.freq = NoteHz(72);
    t.duration = 0.13f;
    AddTone(b, 0.08f, t);
    LowPass(b, 5000.0f);
    Normalize(b, 0.55f);
    return b;
}

Buffer UiReset() {
    Buffer b = Buffer::Seconds(0.4f);
    Noise noise(505);
    NoiseBurst whoosh;
    whoosh.duration = 0.35f;
    whoosh.gain = 0.6f;
    whoosh.env = Envelope{0.15f, 0.0f, 1.0f, 0.2f};
    whoosh.filter = FilterKind::BAND_PASS;
    whoosh.cutoff = 3000.0f;
    whoosh.cutoffEnd = 500.0f;
    whoosh.q = 2.0f;
    AddNoise(b, 0.0f, whoosh, noise);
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
    NoiseBurst n;
    n.duration = 0.1f;
    n.gain = 0.4f;
    n.env = Pluck(0.004f, 0.1f);
    n.filter = FilterKind::LOW_PASS;
    n.cutoff = 500.0f;
    AddNoise(b, 0.0f, n, noise);
    Normalize(b, 0.7f);
    return b;
}

Buffer PopBubble() {
    Buffer b = Buffer::Seconds(0.14f);
    Tone t;
    t.freq = 280.0f;
    t.freqEnd = 1400.0f;
    t.duration = 0.07f;
    t.gain = 0.8f;
    t.env = Envelope{0.001f, 0.0f, 1.0f, 0.03f};
    AddTone(b, 0.0f, t);
    t.freq = 700.0f;
    t.freqEnd = 1800.0f;
    t.duration = 0.05f;
    t.gain = 0.25f;
    AddTone(b, 0.045f, t);
    Normalize(b, 0.85f);
    return b;
}

Buffer Anvil() {
    Buffer b = Buffer::Seconds(1.3f);
    Noise noise(707);
    AddThump(b, 0.0f, 140.0f, 50.0f, 0.3f, 0.8f);
    AddMetal(b, 0.0f, 330.0f, 1.25f, 0.6f);
    NoiseBurst hit;
    hit.duration = 0.05f;
    hit.gain = 0.6f;
    hit.env = Pluck(0.0005f, 0.05f);
    hit.filter = FilterKind::HIGH_PASS;
    hit.cutoff = 2000.0f;
    AddNoise(b, 0.0f, hit, noise);
    Normalize(b, 0.9f);
    return b;
}

Buffer Clank() {
    Buffer b = Buffer::Seconds(0.4f);
    Noise noise(808);
    AddMetal(b, 0.0f, 620.0f, 0.38f, 0.5f);
    AddMetal(b, 0.045f, 540.0f, 0.3f, 0.2f);
    NoiseBurst hit;
    hit.duration = 0.03f;
    hit.gain = 0.5f;
    hit.env = Pluck(0.0005f, 0.03f);
    hit.filter = FilterKind::HIGH_PASS;
    hit.cutoff = 3000.0f;
    AddNoise(b, 0.0f, hit, noise);
    Normalize(b, 0.85f);
    return b;
}

Buffer ToiletFlush() {
    Buffer b = Buffer::Seconds(2.4f);
    Noise noise(909);
    // The lever clack, the rush of water swirling down, then gurgles.
    AddMetal(b, 0.0f, 900.0f, 0.08f, 0.15f);
    NoiseBurst rush;
    rush.duration = 1.9f;
    rush.gain = 0.9f;
    rush.env = Envelope{0.25f, 0.6f, 0.5f, 0.8f};
    rush.filter = FilterKind::BAND_PASS;
    rush.cutoff = 600.0f;
    rush.cutoffEnd = 2200.0f;
    rush.q = 0.8f;
    AddNoise(b, 0.1f, rush, noise);
    for (int i = 0; i < 14; ++i) {
        const float at = 0.6f + 0.12f * static_cast<float>(i) + noise.Range(0.0f, 0.05f);
        Tone g;
        g.freq = noise.Range(150.0f, 260.0f);
        g.freqEnd = g.freq * 2.0f;
        g.duration = 0.08f;
        g.gain = 0.25f;
        g.env = Envelope{0.005f, 0.0f, 1.0f, 0.04f};
        AddTone(b, at, g);
    }
    Normalize(b, 0.85f);
    return b;
}

Buffer WaterSplash() {
    Buffer b = Buffer::Seconds(2.0f);
    Noise noise(1001);
    NoiseBurst splash;
    splash.duration = 0.5f;
    splash.gain = 0.8f;
    splash.env = Envelope{0.01f, 0.2f, 0.3f, 0.25f};
    splash.filter = FilterKind::BAND_PASS;
    splash.cutoff = 3000.0f;
    splash.cutoffEnd = 900.0f;
    splash.q = 0.7f;
    AddNoise(b, 0.0f, splash, noise);
    NoiseBurst pour;
    pour.duration = 1.6f;
    pour.gain = 0.35f;
    pour.env = Envelope{0.2f, 0.0f, 1.0f, 0.6f};
    pour.filter = FilterKind::BAND_PASS;
    pour.cutoff = 1500.0f;
    pour.q = 0.6f;
    AddNoise(b, 0.3f, pour, noise);
    for (int i = 0; i < 24; ++i) {
        AddDroplet(b, noise.Range(0.05f, 1.8f), noise.Range(500.0f, 1400.0f), noise.Range(0.08f, 0.2f));
    }
    Normalize(b, 0.8f);
    return b;
}

Buffer ElectricExplosion() {
    Buffer b = Buffer::Seconds(1.4f);
    Noise noise(1101);
    NoiseBurst boom;
    boom.duration = 1.3f;
    boom.gain = 1.0f;
    boom.env = Pluck(0.003f, 1.3f);
    boom.filter = FilterKind::LOW_PASS;
    boom.cutoff = 3500.0f;
    boom.cutoffEnd = 150.0f;
    boom.decayRate = 2.5f;
    AddNoise(b, 0.0f, boom, noise);
    AddThump(b, 0.0f, 90.0f, 30.0f, 0.6f, 0.9f);
    // Electric buzz and zaps.
    Tone buzz;
    buzz.wave = Wave::SQUARE;
    buzz.freq = 110.0f;
    buzz.freqEnd = 70.0f;
    buzz.duration = 0.7f;
    buzz.gain = 0.18f;
    buzz.env = Pluck(0.002f, 0.7f);
    buzz.vibratoRate = 31.0f;
    buzz.vibratoDepth = 2.0f;
    AddTone(b, 0.02f, buzz);
    for (int i = 0; i < 16; ++i) {
        Tone zap;
        zap.wave = Wave::SAW;
        zap.freq = noise.Range(1500.0f, 4000.0f);
        zap.freqEnd = zap.freq * 0.4f;
        zap.duration = noise.Range(0.01f, 0.04f);
        zap.gain = noise.Range(0.05f, 0.15f);
        zap.env = Pluck(0.0005f, zap.duration);
        AddTone(b, noise.Range(0.0f, 0.9f), zap);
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
        AddChime(b, at, NoteHz(84.0f + 2.0f * static_cast<float>(i % 6)) * noise.Range(0.99f, 1.01f), 0.5f,
                 0.18f);
    }
    for (int i = 0; i < 30; ++i) {
        NoiseBurst crack;
        crack.duration = 0.015f;
        crack.gain = noise.Range(0.1f, 0.35f);
        crack.env = Pluck(0.0005f, 0.015f);
        crack.filter = FilterKind::HIGH_PASS;
        crack.cutoff = 2500.0f;
        AddNoise(b, noise.Range(0.0f, 0.8f), crack, noise);
    }
    Normalize(b, 0.8f);
    return b;
}

Buffer WaterPipeEnd() {
    Buffer b = Buffer::Seconds(1.2f);
    Noise noise(1301);
    // Water gushing out of the last pipe, then a glug as it settles.
    NoiseBurst gush;
    gush.duration = 0.9f;
    gush.gain = 0.6f;
    gush.env = Envelope{0.05f, 0.3f, 0.5f, 0.4f};
    gush.filter = FilterKind::BAND_PASS;
    gush.cutoff = 800.0f;
    gush.cutoffEnd = 2000.0f;
    gush.q = 0.8f;
    AddNoise(b, 0.0f, gush, noise);
    for (int i = 0; i < 5; ++i) {
        Tone glug;
        glug.freq = 180.0f + 40.0f * static_cast<float>(i);
        glug.freqEnd = glug.freq * 1.8f;
        glug.duration = 0.09f;
        glug.gain = 0.35f;
        glug.env = Envelope{0.005f, 0.0f, 1.0f, 0.05f};
        AddTone(b, 0.55f + 0.11f * static_cast<float>(i), glug);
    }
    Normalize(b, 0.8f);
    return b;
}

Buffer SpringBounce() {
    Buffer b = Buffer::Seconds(0.7f);
    Tone t;
    t.wave = Wave::TRIANGLE;
    t.freq = 180.0f;
    t.freqEnd = 420.0f;
    t.duration = 0.65f;
    t.gain = 0.6f;
    t.env = Pluck(0.002f, 0.65f);
    t.vibratoRate = 14.0f;
    t.vibratoDepth = 2.5f;
    AddTone(b, 0.0f, t);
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
    NoiseBurst roar;
    roar.duration = 1.25f;
    roar.gain = 1.0f;
    roar.env = Envelope{0.08f, 0.2f, 0.7f, 0.45f};
    roar.filter = FilterKind::LOW_PASS;
    roar.cutoff = 400.0f;
    roar.cutoffEnd = 1800.0f;
    roar.q = 1.2f;
    AddNoise(b, 0.0f, roar, noise);
    NoiseBurst hiss;
    hiss.duration = 1.1f;
    hiss.gain = 0.05f;
    hiss.env = Envelope{0.05f, 0.0f, 1.0f, 0.4f};
    hiss.filter = FilterKind::HIGH_PASS;
    hiss.cutoff = 4000.0f;
    AddNoise(b, 0.05f, hiss, noise);
    for (int i = 0; i < 25; ++i) {
        NoiseBurst crackle;
        crackle.duration = 0.008f;
        crackle.gain = noise.Range(0.2f, 0.5f);
        crackle.env = Pluck(0.0005f, 0.008f);
        crackle.filter = FilterKind::BAND_PASS;
        crackle.cutoff = noise.Range(1500.0f, 5000.0f);
        crackle.q = 2.0f;
        AddNoise(b, noise.Range(0.1f, 1.1f), crackle, noise);
    }
    SoftClip(b, 1.5f);
    Normalize(b, 0.85f);
    return b;
}

Buffer IceBlow() {
    Buffer b = Buffer::Seconds(1.1f);
    Noise noise(1501);
    NoiseBurst blow;
    blow.duration = 1.0f;
    blow.gain = 0.9f;
    blow.env = Envelope{0.06f, 0.2f, 0.6f, 0.5f};
    blow.filter = FilterKind::BAND_PASS;
    blow.cutoff = 6000.0f;
    blow.cutoffEnd = 1500.0f;
    blow.q = 1.5f;
    AddNoise(b, 0.0f, blow, noise);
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
    Voice grunt;
    grunt.duration = 0.18f;
    grunt.pitchStart = 150.0f;
    grunt.pitchPeak = 170.0f;
    grunt.pitchEnd = 120.0f;
    grunt.vowelStart = 'u';
    grunt.vowelEnd = 'a';
    grunt.gain = 0.5f;
    grunt.breath = 0.3f;
    grunt.roughness = 0.4f;
    AddVoice(b, 0.0f, grunt, noise);
    NoiseBurst whoosh;
    whoosh.duration = 0.4f;
    whoosh.gain = 0.7f;
    whoosh.env = Envelope{0.15f, 0.0f, 1.0f, 0.25f};
    whoosh.filter = FilterKind::BAND_PASS;
    whoosh.cutoff = 600.0f;
    whoosh.cutoffEnd = 3000.0f;
    whoosh.q = 2.5f;
    AddNoise(b, 0.12f, whoosh, noise);
    Normalize(b, 0.8f);
    return b;
}

}  // namespace Recipes
