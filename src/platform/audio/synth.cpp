/*
 * Builds sounds by adding parts into a buffer of float samples. AddTone, AddPartials, AddNoise and
 * AddVoice each generate one part sample by sample and sum it onto what is there, with Slot
 * deciding where a sample lands and whether it wraps round the end. The filters, echo, fades,
 * clipping and loop maker then work on the whole buffer. Parts may sum past 1, so Normalize or
 * SoftClip belongs after them. Oscillator phases are counted in cycles from 0 to 1 rather than in
 * radians.
 */
#include "platform/audio/synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Engine::Synth {

namespace {

constexpr float PI = 3.14159265358979f;
constexpr int SINE_BITS = 12;
constexpr int SINE_SIZE = 1 << SINE_BITS;

// The table has one entry more than a full cycle, so interpolating from the last index can still
// read its right neighbour.
const std::array<float, SINE_SIZE + 1>& SineTable() {
    static const std::array<float, SINE_SIZE + 1> table = [] {
        std::array<float, SINE_SIZE + 1> t{};
        for (int i = 0; i <= SINE_SIZE; ++i) t[i] = std::sin(2.0f * PI * static_cast<float>(i) / SINE_SIZE);
        return t;
    }();
    return table;
}

// Sine of a phase in cycles, [0, 1).
inline float FastSin(const std::array<float, SINE_SIZE + 1>& t, float phase) {
    // A phase of 0.25 lands on entry 1024 of 4096, the top of the sine.
    float pos = phase * SINE_SIZE;
    int i = static_cast<int>(pos);
    float frac = pos - static_cast<float>(i);
    // A phase that has rounded up to 1 gives index 4096, which the mask brings back to 0.
    i &= SINE_SIZE - 1;
    return t[i] + (t[i + 1] - t[i]) * frac;
}

// Band-limited step correction for saw and square edges.
inline float PolyBlep(float t, float dt) {
    // t is the phase since the edge and dt the phase step of one sample, so just the samples
    // within one step of the edge are changed. At t = 0 the result is -1, and a saw worth -1 there
    // becomes -1 - (-1) = 0, the middle of its jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        // The same curve on the near side of the next edge, rising from 0 at one step before it
        // towards 1 at the edge.
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

inline float Wrap01(float p) {
    // floor rounds down, so negative phases come out right as well: -0.25 becomes 0.75.
    return p - std::floor(p);
}

// Centre frequencies in Hz of three resonances, with the level at which each is mixed in.
struct Vowel {
    float f[3];
    float gain[3];
};

// Adult male formant frequencies; voices shift them up for smaller vocal tracts.
Vowel VowelOf(char v) {
    switch (v) {
        case 'e':
            return {{530, 1840, 2480}, {1.0f, 0.55f, 0.3f}};
        case 'i':
            return {{300, 2250, 3000}, {1.0f, 0.45f, 0.3f}};
        case 'o':
            return {{570, 840, 2410}, {1.0f, 0.6f, 0.15f}};
        case 'u':
            return {{320, 800, 2240}, {1.0f, 0.35f, 0.1f}};
        case 'n':
            return {{260, 1400, 2500}, {0.7f, 0.12f, 0.06f}};
        case 'm':
            return {{250, 1000, 2200}, {0.6f, 0.1f, 0.05f}};
        case 'a':
        // Any letter not listed sounds as 'a'.
        default:
            return {{750, 1150, 2450}, {1.0f, 0.6f, 0.25f}};
    }
}

// Walks the samples of a part that starts at `start` and lasts `n` samples; returns false once cut off.
inline bool Slot(const Buffer& out, int start, int i, bool wrap, size_t& idx) {
    // Widened before adding, so a late start plus a long part cannot overflow an int.
    long long k = static_cast<long long>(start) + i;
    long long size = static_cast<long long>(out.samples.size());
    // Callers stop at the first false, so a part that starts before the buffer is dropped whole.
    if (size == 0 || k < 0) return false;
    if (k >= size) {
        if (!wrap) return false;
        // In a buffer of 1000 samples, a part starting at 990 puts its sample 15 at 1005 % 1000 =
        // 5.
        k %= size;
    }
    idx = static_cast<size_t>(k);
    return true;
}

}  // namespace

Buffer Buffer::Seconds(float seconds, int sampleRate) {
    Buffer b;
    b.sampleRate = sampleRate;
    // A negative length gives an empty buffer, and a fraction of a sample is cut off.
    b.samples.assign(static_cast<size_t>(std::max(0.0f, seconds) * static_cast<float>(sampleRate)), 0.0f);
    return b;
}

float Envelope::Level(float t, float duration) const {
    float level;
    // The strict comparisons skip a stage of zero length, so neither division below can be by
    // zero.
    if (t < attack) {
        level = t / attack;
    } else if (t < attack + decay) {
        level = 1.0f - (1.0f - sustain) * (t - attack) / decay;
    } else {
        level = sustain;
    }
    float releaseStart = duration - release;
    // The release scales the level reached so far, so a note shorter than its attack still fades
    // to 0. With a duration of 1, a release of 0.2 and a sustain of 0.5, t = 0.9 gives 0.5 * 0.5 =
    // 0.25.
    if (t > releaseStart && release > 0.0f) level *= std::max(0.0f, (duration - t) / release);
    return level;
}

Envelope Pluck(float attack, float decay) {
    // With a sustain of 0 the sound is over once attack and decay have passed, however long the
    // note is.
    return Envelope{attack, decay, 0.0f, 0.01f};
}
Envelope Pad(float attack, float release, float sustain) {
    // There is no decay stage: the level is at the sustain value from the end of the attack.
    return Envelope{attack, 0.0f, sustain, release};
}

void AddTone(Buffer& out, float start, const Tone& tone, bool wrap) {
    const auto& table = SineTable();
    const float rate = static_cast<float>(out.sampleRate);
    const int n = static_cast<int>(tone.duration * rate);
    if (n <= 0) return;
    const int s0 = out.IndexAt(start);
    // An end frequency of zero or below means that the pitch does not slide.
    const float freqEnd = tone.freqEnd > 0.0f ? tone.freqEnd : tone.freq;
    // Applied once per sample, this ratio makes the slide even in musical steps: from 200 to 800
    // Hz it passes 400 halfway, not 500.
    const float ratio = std::pow(freqEnd / tone.freq, 1.0f / static_cast<float>(n));
    // decayRate counts per second: after one second the level has been multiplied by
    // exp(-decayRate).
    const float decayMul = std::exp(-tone.decayRate / rate);
    const float vib = tone.vibratoDepth * 0.05776f;  // ln 2 / 12: semitones to a frequency factor
    const float vibStep = tone.vibratoRate / rate;
    // The seed depends on the frequency alone, so noise tones of equal frequency start from the
    // same seed.
    Noise noise(static_cast<uint32_t>(tone.freq * 7919.0f) + 17u);
    float freq = tone.freq, phase = 0.0f, vibPhase = 0.0f, decay = 1.0f;
    for (int i = 0; i < n; ++i) {
        size_t idx;
        if (!Slot(out, s0, i, wrap, idx)) break;
        float f = freq;
        if (vib != 0.0f) {
            // Vibrato bends a copy of the frequency, so the slide in freq is not disturbed. The
            // factor is a straight-line estimate: one semitone gives 1.0578 where the exact value
            // is 1.0595.
            f *= 1.0f + vib * FastSin(table, vibPhase);
            vibPhase = Wrap01(vibPhase + vibStep);
        }
        // Half a cycle per sample is the highest pitch the rate can carry. The cap also means that
        // one subtraction is enough to wrap the phase below.
        const float dt = std::min(f / rate, 0.5f);
        float s;
        switch (tone.wave) {
            case Wave::SINE:
                s = FastSin(table, phase);
                break;
            case Wave::TRIANGLE:
                // Runs from 1 at phase 0 down to -1 at 0.5 and back up, without a jump to correct.
                s = 4.0f * std::fabs(phase - 0.5f) - 1.0f;
                break;
            case Wave::SQUARE:
                // A pulse of width w averages 2w - 1; taking that off keeps an uneven pulse centred, so
                // notes start and stop without a thump.
                s = (phase < tone.pulseWidth ? 1.0f : -1.0f) + PolyBlep(phase, dt) -
                    PolyBlep(Wrap01(phase + 1.0f - tone.pulseWidth), dt) - (2.0f * tone.pulseWidth - 1.0f);
                break;
            case Wave::SAW:
                s = 2.0f * phase - 1.0f - PolyBlep(phase, dt);
                break;
            case Wave::NOISE:
            default:
                s = noise.Next();
                break;
        }
        // Time counts from the start of the tone, so wrapping round the buffer does not restart
        // the envelope.
        const float t = static_cast<float>(i) / rate;
        out.samples[idx] += s * tone.gain * tone.env.Level(t, tone.duration) * decay;
        phase += dt;
        if (phase >= 1.0f) phase -= 1.0f;
        freq *= ratio;
        decay *= decayMul;
    }
}

void AddChord(Buffer& out, float start, const Tone& tone, const std::vector<float>& freqs, bool wrap) {
    for (float f : freqs) {
        Tone t = tone;
        t.freq = f;
        // Keeps the interval of the slide for each note: if the tone goes from 200 to 400 Hz, a
        // chord note of 300 goes to 600.
        if (tone.freqEnd > 0.0f) t.freqEnd = f * tone.freqEnd / tone.freq;
        AddTone(out, start, t, wrap);
    }
}

void AddPartials(Buffer& out, float start, const Partials& p, bool wrap) {
    const auto& table = SineTable();
    const float rate = static_cast<float>(out.sampleRate);
    const int n = static_cast<int>(p.duration * rate);
    const int s0 = out.IndexAt(start);
    // At least 1, because the attack ramp divides by it.
    const int attackN = std::max(1, static_cast<int>(p.attack * rate));
    const int releaseN = std::min(n, static_cast<int>(0.01f * rate));
    for (size_t k = 0; k < p.ratios.size(); ++k) {
        const float step = p.base * p.ratios[k] / rate;
        // A partial at or above half the sample rate would fold back as a false lower tone, so it
        // is left out.
        if (step >= 0.5f) continue;
        const float g = p.gain * (k < p.gains.size() ? p.gains[k] : 1.0f);
        // Each partial fades at its own rate. The default of 3 leaves exp(-3), about 5 percent,
        // after one second.
        const float mul = std::exp(-(k < p.decays.size() ? p.decays[k] : 3.0f) / rate);
        float phase = 0.0f, level = g;
        for (int i = 0; i < n; ++i) {
            size_t idx;
            if (!Slot(out, s0, i, wrap, idx)) break;
            float a = level;
            if (i < attackN) a *= static_cast<float>(i) / attackN;
            // With a releaseN of 0 this test cannot hold for i < n, which keeps the division away
            // from zero.
            if (i > n - releaseN) a *= static_cast<float>(n - i) / releaseN;
            out.samples[idx] += a * FastSin(table, phase);
            phase += step;
            if (phase >= 1.0f) phase -= 1.0f;
            level *= mul;
        }
    }
}

void Biquad::Set(float b0, float b1, float b2, float a0, float a1, float a2) {
    // Dividing by a0 makes it 1, so it need not be stored. Just the five coefficients change here,
    // so a filter can be retuned in the middle of a sound.
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = a1 / a0;
    a2_ = a2 / a0;
}

void Biquad::SetLowPass(float sampleRate, float cutoff, float q) {
    // Keeps the cutoff off both ends of the band, where sin(w) and with it alpha would vanish. At
    // 44100 Hz the upper limit is 19845 Hz.
    const float w = 2.0f * PI * std::clamp(cutoff, 10.0f, 0.45f * sampleRate) / sampleRate;
    const float c = std::cos(w), alpha = std::sin(w) / (2.0f * q);
    // For a constant input the b terms and the a terms both sum to 2 - 2c, so the lowest
    // frequencies pass at gain 1.
    Set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::SetHighPass(float sampleRate, float cutoff, float q) {
    const float w = 2.0f * PI * std::clamp(cutoff, 10.0f, 0.45f * sampleRate) / sampleRate;
    const float c = std::cos(w), alpha = std::sin(w) / (2.0f * q);
    // The b terms sum to 0, so a constant offset is removed.
    Set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::SetBandPass(float sampleRate, float center, float q) {
    const float w = 2.0f * PI * std::clamp(center, 10.0f, 0.45f * sampleRate) / sampleRate;
    const float c = std::cos(w), alpha = std::sin(w) / (2.0f * q);
    // This form peaks at gain 1 at the centre whatever q is; a higher q just narrows the band.
    Set(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::LowPass(float sampleRate, float cutoff, float q) {
    Biquad b;
    b.SetLowPass(sampleRate, cutoff, q);
    return b;
}
Biquad Biquad::HighPass(float sampleRate, float cutoff, float q) {
    Biquad b;
    b.SetHighPass(sampleRate, cutoff, q);
    return b;
}
Biquad Biquad::BandPass(float sampleRate, float center, float q) {
    Biquad b;
    b.SetBandPass(sampleRate, center, q);
    return b;
}

namespace {
void SetFilter(Biquad& f, FilterKind kind, float rate, float freq, float q) {
    switch (kind) {
        case FilterKind::LOW_PASS:
            f.SetLowPass(rate, freq, q);
            break;
        case FilterKind::HIGH_PASS:
            f.SetHighPass(rate, freq, q);
            break;
        case FilterKind::BAND_PASS:
            f.SetBandPass(rate, freq, q);
            break;
        case FilterKind::NONE:
            break;
    }
}
}  // namespace

void AddNoise(Buffer& out, float start, const NoiseBurst& burst, Noise& noise, bool wrap) {
    const float rate = static_cast<float>(out.sampleRate);
    const int n = static_cast<int>(burst.duration * rate);
    if (n <= 0) return;
    const int s0 = out.IndexAt(start);
    // A cutoffEnd of zero or below keeps the cutoff where it starts.
    const float endCut = burst.cutoffEnd > 0.0f ? burst.cutoffEnd : burst.cutoff;
    const bool sweeps = endCut != burst.cutoff;
    const float decayMul = std::exp(-burst.decayRate / rate);
    Biquad filter;
    SetFilter(filter, burst.filter, rate, burst.cutoff, burst.q);
    float decay = 1.0f;
    for (int i = 0; i < n; ++i) {
        size_t idx;
        if (!Slot(out, s0, i, wrap, idx)) break;
        // True at every 32nd sample; retuning needs pow, sin and cos, which would be costly for
        // each one.
        if (sweeps && (i & 31) == 0) {
            const float u = static_cast<float>(i) / static_cast<float>(n);
            // Moves by equal ratios: a sweep from 4000 to 1000 Hz is at 2000 halfway through.
            SetFilter(filter, burst.filter, rate, burst.cutoff * std::pow(endCut / burst.cutoff, u), burst.q);
        }
        float s = noise.Next();
        if (burst.filter != FilterKind::NONE) s = filter.Process(s);
        const float t = static_cast<float>(i) / rate;
        out.samples[idx] += s * burst.gain * burst.env.Level(t, burst.duration) * decay;
        decay *= decayMul;
    }
}

// Shapes a buzzing source with three resonances, as a throat and mouth do: a saw at the voice's
// pitch, mixed with breath noise, runs through band passes that glide from one vowel to the other.
// The part does not wrap; what passes the end of the buffer is cut.
void AddVoice(Buffer& out, float start, const Voice& v, Noise& noise) {
    const auto& table = SineTable();
    const float rate = static_cast<float>(out.sampleRate);
    const int n = static_cast<int>(v.duration * rate);
    if (n <= 0) return;
    const int s0 = out.IndexAt(start);
    const Vowel a = VowelOf(v.vowelStart), b = VowelOf(v.vowelEnd);
    Biquad formant[3];
    float fgain[3] = {0, 0, 0};
    const float vib = v.vibratoDepth * 0.05776f;
    float phase = 0.0f, vibPhase = 0.0f, flutterPhase = 0.0f, jitter = 0.0f;
    // A one-pole low pass softens the pulse train into a glottal-like source.
    float tilt = 0.0f;
    for (int i = 0; i < n; ++i) {
        size_t idx;
        if (!Slot(out, s0, i, false, idx)) break;
        const float u = static_cast<float>(i) / static_cast<float>(n);
        if ((i & 31) == 0) {
            // Vowel glide eased so the middle of the sound holds the target vowel longer.
            const float m = u * u * (3.0f - 2.0f * u);
            for (int k = 0; k < 3; ++k) {
                const float f = (a.f[k] + (b.f[k] - a.f[k]) * m) * v.formantShift;
                // Higher resonances are made wider: one at 1000 Hz gets a bandwidth of 120 Hz,
                // hence a q of about 8.3.
                const float bw = 60.0f + 0.06f * f;
                formant[k].SetBandPass(rate, f, f / bw);
                fgain[k] = a.gain[k] + (b.gain[k] - a.gain[k]) * m;
            }
            // Held until the next block of 32 samples, so roughness unsettles the pitch in small
            // steps.
            if (v.roughness > 0.0f) jitter = noise.Next() * v.roughness * 0.04f;
        }
        float pitch;
        // Pitch runs in two straight lines that meet at peakAt. From 200 Hz to a peak of 300 at
        // 0.25, u = 0.125 gives 250. The lower bound of 1e-4 keeps a peak at the very start or end
        // from dividing by zero.
        if (u < v.peakAt) {
            pitch = v.pitchStart + (v.pitchPeak - v.pitchStart) * (u / std::max(v.peakAt, 1e-4f));
        } else {
            pitch = v.pitchPeak +
                    (v.pitchEnd - v.pitchPeak) * ((u - v.peakAt) / std::max(1.0f - v.peakAt, 1e-4f));
        }
        pitch *= 1.0f + vib * FastSin(table, vibPhase) + jitter;
        vibPhase = Wrap01(vibPhase + v.vibratoRate / rate);
        const float dt = std::min(pitch / rate, 0.5f);
        float src = 2.0f * phase - 1.0f - PolyBlep(phase, dt);
        tilt += 0.35f * (src - tilt);
        // breath shifts the source from pure tone at 0 to pure noise at 1.
        const float s = tilt * (1.0f - v.breath) + noise.Next() * v.breath * 0.8f;
        float y = 0.0f;
        // The resonances work side by side on the same source and are summed, not chained.
        for (int k = 0; k < 3; ++k) y += formant[k].Process(s) * fgain[k];
        float amp = v.env.Level(static_cast<float>(i) / rate, v.duration);
        if (v.roughness > 0.0f) {
            // The loudness dips 28 times a second; at a roughness of 1 it swings between 1 and
            // 0.55.
            amp *= 1.0f - v.roughness * 0.45f * (0.5f + 0.5f * FastSin(table, flutterPhase));
            flutterPhase = Wrap01(flutterPhase + 28.0f / rate);
        }
        out.samples[idx] += y * amp * v.gain * 3.0f;
        phase += dt;
        if (phase >= 1.0f) phase -= 1.0f;
    }
}

namespace {
// The filter is taken by value, so the run works on its own copy.
void Filter(Buffer& b, Biquad f, bool circular) {
    if (circular) {
        // Warm the filter on the last part of the buffer, as if the loop had been playing already.
        const size_t warm = std::min(b.samples.size(), static_cast<size_t>(b.sampleRate / 4));
        // The output is thrown away here; what counts is the state left in the filter when the
        // first sample comes.
        for (size_t i = b.samples.size() - warm; i < b.samples.size(); ++i) f.Process(b.samples[i]);
    }
    for (float& s : b.samples) s = f.Process(s);
}
}  // namespace

void LowPass(Buffer& b, float cutoff, float q, bool circular) {
    Filter(b, Biquad::LowPass(static_cast<float>(b.sampleRate), cutoff, q), circular);
}

void HighPass(Buffer& b, float cutoff, float q, bool circular) {
    Filter(b, Biquad::HighPass(static_cast<float>(b.sampleRate), cutoff, q), circular);
}

void Echo(Buffer& b, float delaySeconds, float feedback, float mix) {
    // A delay of at least one sample is needed, or each wet sample would read itself.
    const size_t d = static_cast<size_t>(std::max(1, b.IndexAt(delaySeconds)));
    if (d >= b.samples.size()) return;
    std::vector<float> wet(b.samples.size(), 0.0f);
    // Each repeat feeds the next: with a feedback of 0.5 a click returns at 0.5, 0.25 and 0.125
    // after one, two and three delays. The wet signal has its own buffer, so mix does not affect
    // how fast the repeats fade.
    for (size_t i = d; i < b.samples.size(); ++i) wet[i] = (b.samples[i - d] + wet[i - d]) * feedback;
    for (size_t i = 0; i < b.samples.size(); ++i) b.samples[i] += wet[i] * mix;
}

void SoftClip(Buffer& b, float drive) {
    if (drive <= 0.0f) return;
    // Scales the curve so that an input of 1 stays at 1 while quieter ones are lifted: with a
    // drive of 2, 0.5 becomes about 0.79. Louder input is held by the clamp.
    const float norm = 1.0f / std::tanh(drive);
    for (float& s : b.samples) s = std::clamp(std::tanh(s * drive) * norm, -1.0f, 1.0f);
}

void FadeIn(Buffer& b, float seconds) {
    const size_t n = std::min(b.samples.size(), static_cast<size_t>(std::max(0, b.IndexAt(seconds))));
    // A fade longer than the buffer is shortened to fit it, so the ramp still begins at 0.
    for (size_t i = 0; i < n; ++i) b.samples[i] *= static_cast<float>(i) / static_cast<float>(n);
}

void FadeOut(Buffer& b, float seconds) {
    const size_t size = b.samples.size();
    const size_t n = std::min(size, static_cast<size_t>(std::max(0, b.IndexAt(seconds))));
    // Counts back from the end, so the last sample becomes 0.
    for (size_t i = 0; i < n; ++i) b.samples[size - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
}

void Normalize(Buffer& b, float peak) {
    float m = 0.0f;
    for (float s : b.samples) m = std::max(m, std::fabs(s));
    // A silent buffer has no peak to scale to and stays as it is.
    if (m <= 1e-9f) return;
    const float g = peak / m;
    for (float& s : b.samples) s *= g;
}

void MakeSeamlessLoop(Buffer& b, float crossfadeSeconds) {
    const size_t c = static_cast<size_t>(std::max(0, b.IndexAt(crossfadeSeconds)));
    // Head and tail must not overlap, since the blend writes the one while reading the other.
    if (c == 0 || 2 * c >= b.samples.size()) return;
    const size_t loop = b.samples.size() - c;
    for (size_t i = 0; i < c; ++i) {
        const float w = (static_cast<float>(i) / static_cast<float>(c)) * (PI / 2.0f);
        // At i = 0 the head is wholly the tail's first sample, the one that followed the new last
        // sample, so the jump back is continuous. With 1000 samples and a crossfade of 100, sample
        // 0 takes the value of sample 900 and 900 remain. Sine and cosine keep the summed power
        // steady across the blend.
        b.samples[i] = b.samples[i] * std::sin(w) + b.samples[loop + i] * std::cos(w);
    }
    b.samples.resize(loop);
}

void Mix(Buffer& dst, const Buffer& src, float start, float gain, bool wrap) {
    const size_t size = dst.samples.size();
    const long long s0 = dst.IndexAt(start);
    // An empty target is turned away before the modulo below could divide by its size.
    if (size == 0 || s0 < 0) return;
    // Copies in contiguous runs: up to the end of `dst`, then (when wrapping) on from its start.
    size_t done = 0, at = static_cast<size_t>(s0);
    while (done < src.samples.size()) {
        if (at >= size) {
            if (!wrap) return;
            at %= size;
        }
        // Adding 1500 samples at 800 into a wrapping buffer of 1000 takes runs of 200, 1000 and
        // 300.
        const size_t run = std::min(src.samples.size() - done, size - at);
        float* d = dst.samples.data() + at;
        const float* x = src.samples.data() + done;
        for (size_t i = 0; i < run; ++i) d[i] += x[i] * gain;
        done += run;
        at += run;
    }
}

float NoteHz(float midi) {
    // Note 69 is 440 Hz and 12 steps double it, so 81 gives 880. Fractions give pitches between
    // the keys.
    return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f);
}

}  // namespace Engine::Synth
