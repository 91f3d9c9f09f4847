// Short cries of the characters, made of formant-filtered tones: the rescued girl, the hero, the thief,
// and a cheering crowd.

#include "audio/recipe_parts.h"
#include "audio/recipes_internal.h"

namespace Recipes {

using namespace Engine::Synth;

namespace {

constexpr float GIRL = 1.22f;  // formant shift of a woman's voice
constexpr float MAN = 1.0f;

// Every cry ends the same way: the rumble below the voice cut, then brought to the common peak.
Buffer Finish(Buffer b) {
    HighPass(b, 90.0f);
    Normalize(b, 0.85f);
    return b;
}

Buffer Render(float seconds, uint32_t seed, std::initializer_list<std::pair<float, Voice>> parts) {
    Buffer b = Buffer::Seconds(seconds);
    Noise noise(seed);
    for (const auto& [at, v] : parts) AddVoice(b, at, v, noise);
    return Finish(std::move(b));
}

}  // namespace

Buffer Cheer() {
    // A small crowd shouting "yay" at scattered pitches, with claps.
    Buffer b = Buffer::Seconds(2.6f);
    Noise noise(2001);
    for (int i = 0; i < 14; ++i) {
        const bool woman = i % 2 == 0;
        const float base = woman ? noise.Range(300.0f, 420.0f) : noise.Range(130.0f, 200.0f);
        Voice v =
            Cry(noise.Range(0.9f, 1.6f), base, base * 1.35f, base * 0.9f, 0.3f, 'e', 'i', woman ? GIRL : MAN);
        v.gain = 0.25f;
        v.breath = 0.25f;
        v.vibratoDepth = 0.3f;
        AddVoice(b, noise.Range(0.0f, 0.5f), v, noise);
    }
    AddCrackles(b, noise,
                {.count = 40,
                 .duration = 0.03f,
                 .gain = {0.15f, 0.35f},
                 .cutoff = {900.0f, 1800.0f},
                 .q = 1.2f,
                 .at = {0.1f, 2.3f}});
    FadeOut(b, 0.5f);
    return Finish(std::move(b));
}

Buffer Ouh() {
    Voice v = Cry(0.42f, 240.0f, 260.0f, 150.0f, 0.2f, 'o', 'u', MAN);
    v.breath = 0.2f;
    v.roughness = 0.2f;
    return Render(0.5f, 2101, {{0.0f, v}});
}

Buffer GirlHappyAh(int variant) {
    const float p = variant == 0 ? 380.0f : 420.0f;
    Voice v = Cry(0.5f + 0.1f * variant, p, p * 1.4f, p * 1.15f, 0.35f, 'a', 'a', GIRL);
    return Render(0.7f, 2201 + variant, {{0.0f, v}});
}

Buffer GirlHappyOoh(int variant) {
    static const float pitches[] = {360.0f, 400.0f, 340.0f, 440.0f};
    const float p = pitches[variant & 3];
    Voice v = Cry(0.55f + 0.05f * variant, p * 0.9f, p * 1.45f, p * 1.2f, 0.55f, 'o', 'u', GIRL);
    v.vibratoDepth = 0.25f;
    if (variant % 2 == 1) {
        // "Ooh-ooh": a shorter lead-in before the long one.
        Voice lead = Cry(0.18f, p, p * 1.2f, p * 1.1f, 0.5f, 'u', 'o', GIRL);
        return Render(0.95f, 2301 + variant, {{0.0f, lead}, {0.24f, v}});
    }
    return Render(0.75f, 2301 + variant, {{0.0f, v}});
}

Buffer GirlMad(int variant) {
    // An annoyed "hmph" and a sharp "ugh".
    const float p = variant == 0 ? 330.0f : 300.0f;
    Voice v = Cry(0.35f, p * 1.1f, p * 1.2f, p * 0.75f, 0.15f, variant == 0 ? 'm' : 'u', 'a', GIRL);
    v.roughness = 0.35f;
    v.breath = 0.25f;
    return Render(0.45f, 2401 + variant, {{0.0f, v}});
}

Buffer GirlNo(int variant) {
    // "No!" (a nasal onset into a falling 'o'); the second variant says it twice.
    const float p = variant == 0 ? 420.0f : 380.0f;
    Voice n = Cry(0.08f, p, p, p, 0.5f, 'n', 'n', GIRL);
    n.env = Envelope{0.01f, 0.0f, 1.0f, 0.0f};
    Voice o = Cry(0.36f, p, p * 1.1f, p * 0.7f, 0.15f, 'o', 'u', GIRL);
    o.env = Envelope{0.0f, 0.05f, 0.9f, 0.1f};
    if (variant == 0) return Render(0.5f, 2501, {{0.0f, n}, {0.08f, o}});
    Voice o2 = o;
    o2.duration = 0.3f;
    return Render(1.0f, 2502, {{0.0f, n}, {0.08f, o2}, {0.48f, n}, {0.56f, o}});
}

Buffer ManAh() {
    Voice v = Cry(0.4f, 170.0f, 230.0f, 190.0f, 0.2f, 'a', 'a', MAN);
    return Render(0.5f, 2601, {{0.0f, v}});
}

Buffer ManHappy() {
    // "Yeah!"
    Voice v = Cry(0.5f, 150.0f, 230.0f, 200.0f, 0.4f, 'i', 'a', MAN);
    return Render(0.6f, 2701, {{0.0f, v}});
}

Buffer ManSad(int variant) {
    // A falling "aww" / "oh no".
    const float p = variant == 0 ? 190.0f : 170.0f;
    Voice v = Cry(0.75f, p, p * 1.05f, p * 0.65f, 0.15f, 'a', 'o', MAN);
    v.vibratoDepth = 0.35f;
    v.vibratoRate = 5.0f;
    return Render(0.9f, 2801 + variant, {{0.0f, v}});
}

Buffer ManWoo() {
    Voice v = Cry(0.6f, 150.0f, 300.0f, 260.0f, 0.6f, 'u', 'o', MAN);
    return Render(0.7f, 2901, {{0.0f, v}});
}

Buffer ManWoohoo() {
    Voice woo = Cry(0.35f, 160.0f, 260.0f, 240.0f, 0.7f, 'u', 'u', MAN);
    Voice hoo = Cry(0.5f, 260.0f, 340.0f, 280.0f, 0.4f, 'u', 'o', MAN);
    hoo.breath = 0.25f;
    return Render(1.0f, 3001, {{0.0f, woo}, {0.38f, hoo}});
}

Buffer ThiefHurt(int variant) {
    // "Ow!" / "Argh".
    const float p = variant == 0 ? 210.0f : 180.0f;
    Voice v =
        Cry(0.32f + 0.06f * variant, p, p * 1.25f, p * 0.6f, 0.12f, 'a', variant == 0 ? 'u' : 'a', 0.95f);
    v.roughness = 0.5f;
    v.breath = 0.2f;
    return Render(0.5f, 3101 + variant, {{0.0f, v}});
}

Buffer ThiefLaugh(int variant) {
    // A sly "heh-heh-heh" (or "ha-ha-ha-ha"), each syllable a little lower.
    const int syllables = variant == 0 ? 3 : 4;
    const float p = variant == 0 ? 150.0f : 175.0f;
    Buffer b = Buffer::Seconds(0.2f * static_cast<float>(syllables) + 0.2f);
    Noise noise(3201 + variant);
    for (int i = 0; i < syllables; ++i) {
        const float pitch = p * (1.0f - 0.06f * static_cast<float>(i));
        Voice h =
            Cry(0.13f, pitch * 1.05f, pitch * 1.1f, pitch * 0.9f, 0.3f, variant == 0 ? 'e' : 'a', 'a', 0.95f);
        h.breath = 0.35f;
        h.roughness = 0.3f;
        h.env = Envelope{0.01f, 0.03f, 0.8f, 0.05f};
        AddVoice(b, 0.2f * static_cast<float>(i), h, noise);
    }
    return Finish(std::move(b));
}

}  // namespace Recipes
