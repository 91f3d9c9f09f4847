#pragma once
// Building blocks that several clip recipes are made of: struck and shaped noise, scattered crackles, gliding
// bubbles and the cries of the characters. Each takes only what differs between its uses.
//
// Parts that draw from the noise generator do so in a fixed, documented order, so a recipe renders the same
// sound on every compiler.

#include "platform/audio/synth.h"

namespace Recipes {

// The filter of a noise burst: `cutoff` sweeping to `cutoffEnd` (0 keeps it) with resonance `q`.
struct NoiseFilter {
    Engine::Synth::FilterKind kind = Engine::Synth::FilterKind::NONE;
    float cutoff = 1000.0f;
    float cutoffEnd = 0.0f;
    float q = 0.7071f;
};

// Struck noise: up in `attack`, then decaying away over its whole length.
Engine::Synth::NoiseBurst Struck(float duration, float gain, float attack, const NoiseFilter& filter);

// Noise shaped by its own envelope (rushes, whooshes, roars).
Engine::Synth::NoiseBurst Shaped(float duration, float gain, const Engine::Synth::Envelope& env,
                                 const NoiseFilter& filter);

// A struck tone: up in `attack`, then decaying away over its whole length while its pitch sweeps from
// `from` to `to` Hz (0 keeps it).
Engine::Synth::Tone StruckTone(Engine::Synth::Wave wave, float from, float to, float duration, float gain,
                               float attack);

// A value drawn uniformly from [lo, hi), or, where lo == hi (a single value), that value without a draw.
struct Spread {
    Spread(float value = 0.0f) : lo(value), hi(value) {}
    Spread(float low, float high) : lo(low), hi(high) {}
    float lo;
    float hi;
};
float Draw(Engine::Synth::Noise& noise, Spread s);

// A series of short struck bursts at drawn times: crackles of fire, pops of lava, claps, ice cracking. Each
// burst draws its length, gain, filter frequency and time, in that order.
struct Crackles {
    int count = 0;
    Spread duration;
    Spread gain;
    float attack = 0.0005f;
    Engine::Synth::FilterKind filter = Engine::Synth::FilterKind::BAND_PASS;
    Spread cutoff;
    float q = 0.7071f;
    Spread at;
};
void AddCrackles(Engine::Synth::Buffer& b, Engine::Synth::Noise& noise, const Crackles& c);

// A sine gliding from `from` to `to` Hz, held between a short attack and a release: bubbles, drops, glugs.
void AddGlide(Engine::Synth::Buffer& b, float at, float from, float to, float length, float gain,
              float attack, float release);

// A character's cry: the pitch contour and vowel glide of a formant voice at gain 0.6.
Engine::Synth::Voice Cry(float duration, float start, float peak, float end, float peakAt, char v0, char v1,
                         float shift);

}  // namespace Recipes
