#pragma once
// The game's own sounds: one synthesizer recipe per clip, listed in identifier order (index = identifier
// value: 0 the brand jingle, 1 the background tune, then every effect, cry and ambience loop).

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/audio/synth.h"

enum class ClipKind {
    EFFECT,  // short one-shot, under 1.5 s
    PHRASE,  // a longer one-shot: jingles, fanfares, cheers, a flush; under 4 s
    LOOP,    // ambience that repeats without a click, at least 2 s
    MUSIC,   // the background tune, a seamless loop of at least 30 s
};

struct ClipRecipe {
    const char* name;
    ClipKind kind;
    Engine::Synth::Buffer (*build)();
    // The number of samples build() makes, at the synthesizer's default rate: a clip's length is known
    // without making the clip (a test holds it to what build() gives).
    size_t sampleCount;
};

// All recipes in identifier order; there are CLIP_COUNT of them.
const std::vector<ClipRecipe>& ClipRecipes();
constexpr int CLIP_COUNT = 57;

// Index of a recipe by clip name, or -1.
int FindClipRecipe(std::string_view name);
