/*
 * Fills in the synthesizer's noise, tone and voice descriptions from the few values a recipe
 * varies, leaving the other fields at their defaults for the caller to adjust. Struck, Shaped,
 * StruckTone and Cry only return a description, while AddCrackles and AddGlide also add the sound
 * to a buffer.
 */
#include "audio/recipe_parts.h"

namespace Recipes {

using namespace Engine::Synth;

// A fixed value leaves the generator where it was. Widening it to a range therefore shifts the
// later draws of that recipe, and so its sound.
float Draw(Noise& noise, Spread s) {
    return s.lo == s.hi ? s.lo : noise.Range(s.lo, s.hi);
}

namespace {
NoiseBurst Burst(float duration, float gain, const Envelope& env, const NoiseFilter& filter) {
    NoiseBurst n;
    n.duration = duration;
    n.gain = gain;
    n.env = env;
    n.filter = filter.kind;
    n.cutoff = filter.cutoff;
    n.cutoffEnd = filter.cutoffEnd;
    n.q = filter.q;
    return n;
}
}  // namespace

NoiseBurst Struck(float duration, float gain, float attack, const NoiseFilter& filter) {
    return Burst(duration, gain, Pluck(attack, duration), filter);
}

NoiseBurst Shaped(float duration, float gain, const Envelope& env, const NoiseFilter& filter) {
    return Burst(duration, gain, env, filter);
}

Tone StruckTone(Wave wave, float from, float to, float duration, float gain, float attack) {
    Tone t;
    t.wave = wave;
    t.freq = from;
    t.freqEnd = to;
    t.duration = duration;
    t.gain = gain;
    t.env = Pluck(attack, duration);
    return t;
}

void AddCrackles(Buffer& b, Noise& noise, const Crackles& c) {
    for (int i = 0; i < c.count; ++i) {
        // Named locals pin the draw order. Drawn inside the call below, the values would come in
        // whatever order the compiler evaluates the arguments.
        const float duration = Draw(noise, c.duration);
        const float gain = Draw(noise, c.gain);
        const float cutoff = Draw(noise, c.cutoff);
        const float at = Draw(noise, c.at);
        AddNoise(b, at, Struck(duration, gain, c.attack, {c.filter, cutoff, 0.0f, c.q}), noise);
    }
}

void AddGlide(Buffer& b, float at, float from, float to, float length, float gain, float attack,
              float release) {
    Tone t;
    t.freq = from;
    t.freqEnd = to;
    t.duration = length;
    t.gain = gain;
    t.env = Pad(attack, release);
    AddTone(b, at, t);
}

Voice Cry(float duration, float start, float peak, float end, float peakAt, char v0, char v1, float shift) {
    Voice v;
    v.duration = duration;
    v.pitchStart = start;
    v.pitchPeak = peak;
    v.pitchEnd = end;
    v.peakAt = peakAt;
    v.vowelStart = v0;
    v.vowelEnd = v1;
    v.formantShift = shift;
    v.gain = 0.6f;
    return v;
}

}  // namespace Recipes
