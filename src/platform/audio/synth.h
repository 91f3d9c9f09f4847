#pragma once
// A small offline synthesizer: oscillators, noise, envelopes, pitch sweeps, filters, formant voices and a few
// buffer tools. Everything renders into a mono float Buffer; sounds are built by adding parts at given times.
// Noise is drawn from a seeded generator owned by the caller, so a recipe renders the same sound every run.

#include <cstdint>
#include <vector>

namespace Engine::Synth {

constexpr int DEFAULT_SAMPLE_RATE = 44100;

struct Buffer {
    int sampleRate = DEFAULT_SAMPLE_RATE;
    std::vector<float> samples;

    static Buffer Seconds(float seconds, int sampleRate = DEFAULT_SAMPLE_RATE);
    int IndexAt(float seconds) const { return static_cast<int>(seconds * static_cast<float>(sampleRate)); }
    float length() const { return static_cast<float>(samples.size()) / static_cast<float>(sampleRate); }
};

// Seeded white noise in [-1, 1] (xorshift32).
class Noise {
public:
    explicit Noise(uint32_t seed = 0x9e3779b9u) : state_(seed ? seed : 1u) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(static_cast<int32_t>(state_)) * (1.0f / 2147483648.0f);
    }
    // Uniform in [lo, hi).
    float Range(float lo, float hi) { return lo + (hi - lo) * (Next() * 0.5f + 0.5f); }

private:
    uint32_t state_;
};

enum class Wave { SINE, TRIANGLE, SQUARE, SAW, NOISE };

// Attack-decay-sustain-release over a sound of known length; the release ends with the sound.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 0.7f;
    float release = 0.05f;
    float Level(float t, float duration) const;
};

// Envelope shortcuts: a struck sound that decays away, and a held pad.
Envelope Pluck(float attack, float decay);
Envelope Pad(float attack, float release, float sustain = 1.0f);

struct Tone {
    Wave wave = Wave::SINE;
    float freq = 440.0f;
    float freqEnd = 0.0f;  // end of an exponential pitch sweep; 0 keeps the pitch
    float duration = 0.2f;
    float gain = 0.5f;
    Envelope env;
    float vibratoRate = 0.0f;   // Hz
    float vibratoDepth = 0.0f;  // semitones
    float pulseWidth = 0.5f;    // SQUARE only
    float decayRate = 0.0f;     // extra exponential decay per second (bells, strings)
};

// Adds a tone starting at `start` seconds. Parts falling past the end are cut, or wrapped to the start when
// `wrap` is set (for loops whose tails ring into their beginning).
void AddTone(Buffer& out, float start, const Tone& tone, bool wrap = false);

// Adds the same tone at several frequencies (a chord); `tone.freq` is ignored.
void AddChord(Buffer& out, float start, const Tone& tone, const std::vector<float>& freqs, bool wrap = false);

// Inharmonic partials (bells, metal): partial i has frequency base × ratios[i], weight gains[i] and its own
// decay.
struct Partials {
    float base = 440.0f;
    std::vector<float> ratios;
    std::vector<float> gains;
    std::vector<float> decays;  // per second
    float duration = 1.0f;
    float gain = 0.5f;
    float attack = 0.001f;
};
void AddPartials(Buffer& out, float start, const Partials& p, bool wrap = false);

// Second-order filter (RBJ cookbook forms).
class Biquad {
public:
    static Biquad LowPass(float sampleRate, float cutoff, float q = 0.7071f);
    static Biquad HighPass(float sampleRate, float cutoff, float q = 0.7071f);
    static Biquad BandPass(float sampleRate, float center, float q);  // 0 dB peak
    void SetLowPass(float sampleRate, float cutoff, float q = 0.7071f);
    void SetHighPass(float sampleRate, float cutoff, float q = 0.7071f);
    void SetBandPass(float sampleRate, float center, float q);
    float Process(float x) {
        float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    void Set(float b0, float b1, float b2, float a0, float a1, float a2);
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

enum class FilterKind { NONE, LOW_PASS, HIGH_PASS, BAND_PASS };

// Filtered noise with an envelope; the filter frequency sweeps exponentially from `cutoff` to `cutoffEnd`.
struct NoiseBurst {
    float duration = 0.2f;
    float gain = 0.5f;
    Envelope env;
    FilterKind filter = FilterKind::NONE;
    float cutoff = 1000.0f;
    float cutoffEnd = 0.0f;  // 0 keeps the cutoff
    float q = 0.7071f;
    float decayRate = 0.0f;
};
void AddNoise(Buffer& out, float start, const NoiseBurst& burst, Noise& noise, bool wrap = false);

// Formant-filtered voice: a glottal pulse train whose pitch rises from `pitchStart` to `pitchPeak` (reached
// at `peakAt` of the length) and moves on to `pitchEnd`, shaped by the formants of a vowel gliding from
// `vowelStart` to `vowelEnd` ('a', 'e', 'i', 'o', 'u'; 'n' and 'm' give a closed, nasal sound).
struct Voice {
    float duration = 0.5f;
    float pitchStart = 220.0f;
    float pitchPeak = 260.0f;
    float pitchEnd = 200.0f;
    float peakAt = 0.3f;
    char vowelStart = 'a';
    char vowelEnd = 'a';
    float formantShift = 1.0f;  // 1 = adult male tract; about 1.2 for a woman, 1.35 for a child
    float gain = 0.5f;
    float breath = 0.1f;  // share of noise in the source
    float vibratoRate = 5.5f;
    float vibratoDepth = 0.15f;  // semitones
    float roughness = 0.0f;      // 0..1 pitch jitter and amplitude flutter (growl, laugh)
    Envelope env{0.02f, 0.05f, 0.9f, 0.08f};
};
void AddVoice(Buffer& out, float start, const Voice& voice, Noise& noise);

// Whole-buffer tools.
// Filters the whole buffer. A `circular` pass first runs the filter over the end so that a loop stays
// continuous where its end meets its start.
void LowPass(Buffer& b, float cutoff, float q = 0.7071f, bool circular = false);
void HighPass(Buffer& b, float cutoff, float q = 0.7071f, bool circular = false);
// Feedback echo: repeats every `delaySeconds`, each repeat `feedback` times the last, blended in by `mix`.
void Echo(Buffer& b, float delaySeconds, float feedback, float mix);
// Rounds off peaks with tanh; full scale stays full scale and nothing leaves [-1, 1].
void SoftClip(Buffer& b, float drive);
void FadeIn(Buffer& b, float seconds);
void FadeOut(Buffer& b, float seconds);
// Scales so that the largest magnitude is `peak` (does nothing to a silent buffer).
void Normalize(Buffer& b, float peak = 0.9f);
// Turns a buffer rendered `crossfade` seconds longer than the loop into a loop that repeats without a click:
// the extra tail is cross-faded into the head and cut off.
void MakeSeamlessLoop(Buffer& b, float crossfadeSeconds);
// Adds `src` into `dst` at `start` seconds with `gain` (cut at the end, or wrapped).
void Mix(Buffer& dst, const Buffer& src, float start, float gain = 1.0f, bool wrap = false);

// Equal-tempered frequency of a MIDI note number (69 = A4 = 440 Hz).
float NoteHz(float midi);

}  // namespace Engine::Synth
