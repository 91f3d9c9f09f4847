// Music: the brand jingle, the looping background tune, and the win and loss phrases.

#include <algorithm>
#include <cstddef>
#include <map>
#include <tuple>

#include "audio/recipe_parts.h"
#include "audio/recipes_internal.h"

namespace Recipes {

using namespace Engine::Synth;
using enum FilterKind;

namespace {

// Background tune: 120 beats a minute, 16 bars of 4/4 in C major = 32 s.
constexpr float BEAT = 0.5f;
constexpr int BARS = 16;
constexpr float TUNE_LENGTH = BEAT * 4.0f * BARS;

enum class Instrument { LEAD, BASS, STAB, KICK, SNARE, HAT };

// The lead and the stabs are softened by a low-pass filter. Filtering is linear, so each note is filtered
// once as it is rendered rather than the whole track after mixing: the same sound, without a 32 s track per
// part. The filters ring out within a fraction of a millisecond; RING_OUT leaves them far more room.
constexpr float LEAD_CUTOFF = 5000.0f;
constexpr float STAB_CUTOFF = 2500.0f;
constexpr float RING_OUT = 0.02f;

// Renders each distinct note once and mixes copies of it, which keeps the 32 s tune cheap to make.
class NoteCache {
public:
    const Buffer& Get(Instrument inst, int midi, int halfBeats) {
        auto key = std::make_tuple(inst, midi, halfBeats);
        auto it = cache_.find(key);
        if (it == cache_.end()) it = cache_.emplace(key, Render(inst, midi, halfBeats)).first;
        return it->second;
    }

private:
    static Buffer Render(Instrument inst, int midi, int halfBeats) {
        const float held = static_cast<float>(halfBeats) * BEAT * 0.5f;
        Buffer b = Buffer::Seconds(held + 0.4f);
        Noise noise(static_cast<uint32_t>(midi * 31 + halfBeats * 7 + static_cast<int>(inst) * 1000 + 1));
        Tone t;
        switch (inst) {
            case Instrument::LEAD:
                t.wave = Wave::SQUARE;
                t.freq = NoteHz(static_cast<float>(midi));
                t.duration = held * 0.92f;
                t.gain = 0.16f;
                t.env = Envelope{0.005f, 0.1f, 0.55f, 0.06f};
                t.vibratoRate = 5.5f;
                t.vibratoDepth = held > 0.6f ? 0.12f : 0.0f;
                AddTone(b, 0.0f, t);
                t.wave = Wave::SINE;
                t.freq *= 2.0f;
                t.gain = 0.1f;
                t.decayRate = 4.0f;
                AddTone(b, 0.0f, t);
                break;
            case Instrument::BASS:
                t.wave = Wave::TRIANGLE;
                t.freq = NoteHz(static_cast<float>(midi));
                t.duration = held * 0.9f;
                t.gain = 0.45f;
                t.env = Envelope{0.004f, 0.15f, 0.6f, 0.05f};
                AddTone(b, 0.0f, t);
                t.wave = Wave::SINE;
                t.gain = 0.25f;
                AddTone(b, 0.0f, t);
                break;
            case Instrument::STAB:
                t = StruckTone(Wave::SQUARE, NoteHz(static_cast<float>(midi)), 0.0f, 0.16f, 0.07f, 0.003f);
                t.pulseWidth = 0.3f;
                AddTone(b, 0.0f, t);
                break;
            case Instrument::KICK:
                AddTone(b, 0.0f, StruckTone(Wave::SINE, 150.0f, 45.0f, 0.25f, 0.7f, 0.001f));
                break;
            case Instrument::SNARE:
                AddNoise(b, 0.0f, Struck(0.16f, 0.35f, 0.001f, {BAND_PASS, 2000.0f, 0.0f, 0.8f}), noise);
                AddTone(b, 0.0f, StruckTone(Wave::SINE, 190.0f, 150.0f, 0.08f, 0.25f, 0.001f));
                break;
            case Instrument::HAT:
                AddNoise(b, 0.0f, Struck(0.04f, 0.12f, 0.0005f, {HIGH_PASS, 7000.0f}), noise);
                break;
        }
        // Every part stops at its own duration, leaving exact silence after it. That is cut, keeping room
        // for the filter to ring out, so that the cache holds sound rather than silence.
        TrimTrailingSilence(b, RING_OUT);
        if (inst == Instrument::LEAD) LowPass(b, LEAD_CUTOFF);
        if (inst == Instrument::STAB) LowPass(b, STAB_CUTOFF);
        return b;
    }
    static void TrimTrailingSilence(Buffer& b, float keepSeconds) {
        size_t end = b.samples.size();
        while (end > 0 && b.samples[end - 1] == 0.0f) --end;
        b.samples.resize(std::min(b.samples.size(), end + static_cast<size_t>(b.IndexAt(keepSeconds))));
        b.samples.shrink_to_fit();
    }
    std::map<std::tuple<Instrument, int, int>, Buffer> cache_;
};

struct Note {
    int midi;  // 0 = rest
    int halfBeats;
};

// The melody, bar by bar (each bar is 8 half beats).
const Note MELODY[] = {
    {72, 1}, {76, 1}, {79, 2}, {76, 1}, {77, 1}, {79, 2},           // C
    {79, 1}, {77, 1}, {74, 2}, {71, 1}, {74, 1}, {79, 2},           // G
    {76, 1}, {77, 1}, {76, 1}, {72, 1}, {69, 2}, {72, 2},           // Am
    {77, 2}, {76, 1}, {74, 1}, {72, 4},                             // F
    {72, 1}, {76, 1}, {79, 1}, {84, 1}, {83, 1}, {79, 1}, {76, 2},  // C
    {74, 1}, {79, 1}, {83, 2}, {81, 1}, {79, 1}, {77, 2},           // G
    {77, 1}, {81, 1}, {84, 2}, {81, 1}, {77, 1}, {76, 1}, {74, 1},  // F
    {74, 2}, {79, 2}, {71, 1}, {74, 1}, {79, 2},                    // G
    {81, 2}, {79, 1}, {76, 1}, {72, 2}, {76, 2},                    // Am
    {77, 1}, {76, 1}, {77, 1}, {81, 1}, {84, 4},                    // F
    {84, 1}, {83, 1}, {79, 1}, {76, 1}, {79, 2}, {72, 2},           // C
    {74, 1}, {76, 1}, {77, 1}, {79, 1}, {83, 4},                    // G
    {81, 1}, {79, 1}, {76, 1}, {79, 1}, {81, 2}, {84, 2},           // Am
    {84, 1}, {81, 1}, {77, 1}, {81, 1}, {79, 4},                    // F
    {79, 1}, {77, 1}, {76, 1}, {74, 1}, {71, 2}, {74, 2},           // G
    {72, 4}, {0, 2},  {67, 1}, {71, 1},                             // C, and a pick-up into the top
};

// Chord of each bar: bass root and three stab notes.
struct Chord {
    int root;
    int notes[3];
};
constexpr Chord C{36, {60, 64, 67}}, G{43, {59, 62, 67}}, AM{45, {60, 64, 69}}, F{41, {60, 65, 69}};
const Chord PROGRESSION[BARS] = {C, G, AM, F, C, G, F, G, AM, F, C, G, AM, F, G, C};

void AddLead(Buffer& out) {
    NoteCache cache;
    float at = 0.0f;
    for (const Note& n : MELODY) {
        if (n.midi > 0) Mix(out, cache.Get(Instrument::LEAD, n.midi, n.halfBeats), at, 1.0f, true);
        at += static_cast<float>(n.halfBeats) * BEAT * 0.5f;
    }
}

void AddStabs(Buffer& out) {
    NoteCache cache;
    for (int bar = 0; bar < BARS; ++bar) {
        const float t0 = static_cast<float>(bar) * 4.0f * BEAT;
        // Chord stabs on every off-beat.
        for (int beat = 0; beat < 4; ++beat) {
            for (int note : PROGRESSION[bar].notes) {
                Mix(out, cache.Get(Instrument::STAB, note, 1), t0 + (beat + 0.5f) * BEAT, 1.0f, true);
            }
        }
    }
}

void AddBassAndDrums(Buffer& out) {
    NoteCache cache;
    constexpr float DRUMS = 0.8f;
    for (int bar = 0; bar < BARS; ++bar) {
        const float t0 = static_cast<float>(bar) * 4.0f * BEAT;
        const Chord& ch = PROGRESSION[bar];
        // Bass: root on 1 and 3, the octave on the "and" of 2 and 4.
        Mix(out, cache.Get(Instrument::BASS, ch.root, 2), t0, 1.0f, true);
        Mix(out, cache.Get(Instrument::BASS, ch.root + 12, 1), t0 + 1.5f * BEAT, 1.0f, true);
        Mix(out, cache.Get(Instrument::BASS, ch.root, 2), t0 + 2.0f * BEAT, 1.0f, true);
        Mix(out, cache.Get(Instrument::BASS, ch.root + 12, 1), t0 + 3.5f * BEAT, 1.0f, true);
        // Drums, with a snare fill into the top of the loop.
        Mix(out, cache.Get(Instrument::KICK, 0, 1), t0, DRUMS, true);
        Mix(out, cache.Get(Instrument::KICK, 0, 1), t0 + 2.0f * BEAT, DRUMS, true);
        if (bar % 2 == 1) Mix(out, cache.Get(Instrument::KICK, 0, 1), t0 + 2.5f * BEAT, 0.7f * DRUMS, true);
        Mix(out, cache.Get(Instrument::SNARE, 0, 1), t0 + BEAT, DRUMS, true);
        if (bar == BARS - 1) {
            for (int k = 0; k < 4; ++k) {
                Mix(out, cache.Get(Instrument::SNARE, 0, 1), t0 + (3.0f + 0.25f * k) * BEAT,
                    (0.6f + 0.1f * k) * DRUMS, true);
            }
        } else {
            Mix(out, cache.Get(Instrument::SNARE, 0, 1), t0 + 3.0f * BEAT, DRUMS, true);
        }
        for (int k = 0; k < 8; ++k) {
            Mix(out, cache.Get(Instrument::HAT, 0, 1), t0 + 0.5f * k * BEAT, (k % 2 ? 0.6f : 1.0f) * DRUMS,
                true);
        }
    }
}

}  // namespace

// The tune is mixed straight into its one buffer, a part at a time, each part with its own note cache so
// that only one part's notes are held at once.
Buffer BackgroundTune() {
    Buffer out = Buffer::Seconds(TUNE_LENGTH);
    AddBassAndDrums(out);
    AddStabs(out);
    AddLead(out);
    Normalize(out, 0.8f);
    return out;
}

Buffer SonicBrand() {
    // A bright bell arpeggio up to a shimmering chord.
    Buffer b = Buffer::Seconds(1.7f);
    Noise noise(5001);
    const float notes[] = {84, 88, 91, 96};
    for (int i = 0; i < 4; ++i) {
        AddPartials(b, 0.1f * static_cast<float>(i),
                    {.base = NoteHz(notes[i]),
                     .ratios = {1.0f, 2.0f, 3.01f, 4.2f},
                     .gains = {1.0f, 0.4f, 0.2f, 0.1f},
                     .decays = {2.5f, 4.0f, 6.0f, 9.0f},
                     .duration = 1.7f - 0.1f * static_cast<float>(i),
                     .gain = 0.25f});
    }
    Tone pad;
    pad.wave = Wave::TRIANGLE;
    pad.duration = 1.3f;
    pad.gain = 0.1f;
    pad.env = Envelope{0.05f, 0.3f, 0.6f, 0.6f};
    pad.freq = NoteHz(72);
    AddChord(b, 0.35f, pad, {NoteHz(72), NoteHz(76), NoteHz(79)});
    for (int i = 0; i < 20; ++i) {
        const float freq = NoteHz(noise.Range(96.0f, 108.0f));
        AddTone(b, noise.Range(0.3f, 1.2f), StruckTone(Wave::SINE, freq, 0.0f, 0.12f, 0.04f, 0.002f));
    }
    FadeOut(b, 0.3f);
    Normalize(b, 0.85f);
    return b;
}

namespace {
// A brassy note: a saw with an octave below, opened by its envelope and low-passed by the caller.
void AddBrass(Buffer& b, float at, int midi, float length, float gain) {
    Tone t;
    t.wave = Wave::SAW;
    t.freq = NoteHz(static_cast<float>(midi));
    t.duration = length;
    t.gain = gain;
    t.env = Envelope{0.02f, 0.08f, 0.75f, 0.08f};
    t.vibratoRate = 5.5f;
    t.vibratoDepth = length > 0.5f ? 0.15f : 0.0f;
    AddTone(b, at, t);
    t.wave = Wave::SQUARE;
    t.freq *= 0.5f;
    t.gain = gain * 0.4f;
    AddTone(b, at, t);
}
}  // namespace

Buffer LevelCompleted() {
    // "Ta-ta-ta-taaa, ta-taaa!" on C major, with a chime on top.
    Buffer b = Buffer::Seconds(2.3f);
    struct {
        float at;
        int midi;
        float length;
    } const notes[] = {{0.0f, 67, 0.12f}, {0.14f, 72, 0.12f}, {0.28f, 76, 0.12f},
                       {0.42f, 79, 0.4f}, {0.86f, 76, 0.16f}, {1.04f, 79, 1.1f}};
    for (const auto& n : notes) AddBrass(b, n.at, n.midi, n.length, 0.22f);
    AddBrass(b, 1.04f, 72, 1.1f, 0.12f);
    AddBrass(b, 1.04f, 76, 1.1f, 0.12f);
    LowPass(b, 3200.0f);
    AddPartials(b, 1.04f,
                {.base = NoteHz(96),
                 .ratios = {1.0f, 2.0f, 3.0f},
                 .gains = {1.0f, 0.3f, 0.1f},
                 .decays = {2.0f, 4.0f, 6.0f},
                 .duration = 1.2f,
                 .gain = 0.12f});
    FadeOut(b, 0.15f);
    Normalize(b, 0.85f);
    return b;
}

Buffer LevelFailed() {
    // The sad trombone: "wah, wah, wah, waaah", each note opening like a muted horn.
    Buffer b = Buffer::Seconds(3.2f);
    Noise noise(5201);
    const float pitches[] = {NoteHz(62), NoteHz(61), NoteHz(60), NoteHz(59)};
    for (int i = 0; i < 4; ++i) {
        const bool last = i == 3;
        const float p = pitches[i];
        Voice wah = Cry(last ? 1.4f : 0.45f, p, p, last ? p * 0.97f : p, 0.3f, 'u', 'a', 0.9f);
        wah.breath = 0.05f;
        wah.vibratoRate = last ? 6.0f : 0.0f;
        wah.vibratoDepth = last ? 0.5f : 0.0f;
        wah.env = Envelope{0.04f, 0.05f, 0.85f, last ? 0.5f : 0.08f};
        AddVoice(b, 0.55f * static_cast<float>(i), wah, noise);
    }
    LowPass(b, 2500.0f);
    Normalize(b, 0.85f);
    return b;
}

}  // namespace Recipes
