#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>
#include <string>
#include <thread>

#include "audio/clip_recipes.h"
#include "audio/sound_clip_bank.h"
#include "platform/audio/audio_output.h"

namespace {

using Engine::Synth::Buffer;

// Covers the half-open range from..to and gives 0 for an empty one instead of dividing by zero.
// The caller must keep `to` within the vector. Samples 0.3 and 0.4 give sqrt((0.09 + 0.16) / 2),
// about 0.354. The sum is kept in double so that long clips do not lose their small squares.
float Rms(const std::vector<float>& s, size_t from, size_t to) {
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return to > from ? static_cast<float>(std::sqrt(sum / static_cast<double>(to - from))) : 0.0f;
}

// Every recipe rendered once, straight from the recipe (before the bank's range guard).
const std::vector<Buffer>& Rendered() {
    // The static is filled by the first caller and reused by later tests. Entries are pushed in
    // recipe order, so Rendered()[i] belongs to ClipRecipes()[i].
    static const std::vector<Buffer> all = [] {
        std::vector<Buffer> v;
        for (const auto& r : ClipRecipes()) v.push_back(r.build());
        return v;
    }();
    return all;
}

TEST(ClipRecipes, ListHoldsTheJingleTheTuneAndEveryEffectInOrder) {
    const auto& recipes = ClipRecipes();
    // The fixed indexes below reach 56, so a wrong count stops the test before they are read.
    ASSERT_EQ(static_cast<int>(recipes.size()), CLIP_COUNT);
    EXPECT_STREQ(recipes[0].name, "SFX_SONIC_BRAND");
    EXPECT_STREQ(recipes[1].name, "BGM");
    EXPECT_STREQ(recipes[17].name, "SFX_POP_BUBBLE");
    EXPECT_STREQ(recipes[20].name, "SFX_GAS_1");
    EXPECT_STREQ(recipes[56].name, "SFX_ICE_BLOW");
    std::set<std::string> names;
    for (const auto& r : recipes) names.insert(r.name);
    // The set drops duplicates, so two recipes with one name make it smaller than the list.
    EXPECT_EQ(names.size(), recipes.size()) << "clip names must be unique";
    EXPECT_EQ(FindClipRecipe("AMB_LAVA_LOOP"), 21);
    EXPECT_EQ(FindClipRecipe("NOT_A_CLIP"), -1);
}

TEST(ClipRecipes, EveryClipIsAudibleInRangeAndOfItsLengthClass) {
    const auto& recipes = ClipRecipes();
    for (size_t i = 0; i < recipes.size(); ++i) {
        SCOPED_TRACE(recipes[i].name);
        const Buffer& b = Rendered()[i];
        ASSERT_FALSE(b.samples.empty());
        EXPECT_EQ(b.sampleRate, Engine::Synth::DEFAULT_SAMPLE_RATE);
        float peak = 0.0f;
        bool finite = true;
        for (float s : b.samples) {
            // Tracked apart from the peak because std::max(peak, NaN) keeps peak: a NaN sample
            // would not show in the two peak checks.
            finite = finite && std::isfinite(s);
            peak = std::max(peak, std::fabs(s));
        }
        EXPECT_TRUE(finite);
        EXPECT_LE(peak, 1.0f);
        EXPECT_GT(peak, 0.3f) << "too quiet to be heard";
        // One loud spike would satisfy the peak check; the RMS asks for sound over the whole clip.
        EXPECT_GT(Rms(b.samples, 0, b.samples.size()), 0.02f);
        const float len = b.length();
        // Effects and phrases may both last between 1 and 1.5 seconds, so the kind cannot be
        // worked out from the length alone.
        switch (recipes[i].kind) {
            case ClipKind::EFFECT:
                EXPECT_LT(len, 1.5f);
                break;
            case ClipKind::PHRASE:
                EXPECT_GE(len, 1.0f);
                EXPECT_LT(len, 4.0f);
                break;
            case ClipKind::LOOP:
                EXPECT_GE(len, 2.0f);
                break;
            case ClipKind::MUSIC:
                EXPECT_GE(len, 30.0f);
                break;
        }
    }
}

// A clip that sits off zero thumps at its start and end: the mean of every clip and of every tenth of a
// second of it stays near zero (a 50 % pulse wave offset would show as 0.5, an uneven one as 0.1 and more).
TEST(ClipRecipes, NoClipCarriesADcOffset) {
    const auto& recipes = ClipRecipes();
    for (size_t i = 0; i < recipes.size(); ++i) {
        const auto& s = Rendered()[i].samples;
        ASSERT_FALSE(s.empty()) << recipes[i].name;
        double sum = 0.0, peak = 0.0;
        for (float v : s) sum += v;
        const double mean = sum / static_cast<double>(s.size());
        // At 44100 samples a second the window is 4410 samples and moves by 2205, so an offset
        // lying across two windows is still caught by the one between them. A clip shorter than
        // one window is judged by its overall mean only.
        const size_t window = static_cast<size_t>(Rendered()[i].sampleRate / 10);
        for (size_t from = 0; from + window <= s.size(); from += window / 2) {
            double w = 0.0;
            for (size_t k = from; k < from + window; ++k) w += s[k];
            peak = std::max(peak, std::fabs(w / static_cast<double>(window)));
        }
        EXPECT_LT(std::fabs(mean), 0.01) << recipes[i].name;
        EXPECT_LT(peak, 0.03) << recipes[i].name << ": the most offset tenth of a second";
    }
}

TEST(ClipRecipes, LoopsJoinWithoutAClickOrAGap) {
    const auto& recipes = ClipRecipes();
    int loops = 0;
    for (size_t i = 0; i < recipes.size(); ++i) {
        if (recipes[i].kind != ClipKind::LOOP && recipes[i].kind != ClipKind::MUSIC) continue;
        ++loops;
        SCOPED_TRACE(recipes[i].name);
        const auto& s = Rendered()[i].samples;
        const size_t n = s.size(), window = 2048;
        // The step across the seam must be no bigger than the steps around it...
        float localStep = 0.0f;
        // The subtraction is unsigned, so a loop must hold at least 2048 samples; the two-second
        // minimum for loops is far above that.
        for (size_t k = n - window; k + 1 < n; ++k)
            localStep = std::max(localStep, std::fabs(s[k + 1] - s[k]));
        for (size_t k = 0; k + 1 < window; ++k) localStep = std::max(localStep, std::fabs(s[k + 1] - s[k]));
        // When a loop repeats, s[n - 1] is followed by s[0]. If the largest nearby step is 0.05,
        // going from 0.30 to 0.33 passes and going from 0.30 to -0.20 fails.
        EXPECT_LE(std::fabs(s[0] - s[n - 1]), localStep);
        // ...and the seam must not be hidden by fading to silence.
        const float whole = Rms(s, 0, n);
        // This is 2205 samples, a twentieth of a second at 44100 samples a second.
        const size_t edge = static_cast<size_t>(0.05f * 44100);
        EXPECT_GT(Rms(s, 0, edge), 0.1f * whole);
        EXPECT_GT(Rms(s, n - edge, n), 0.1f * whole);
    }
    // Without a count the test would pass with nothing checked if no recipe were marked as a loop.
    EXPECT_GE(loops, 8);  // the tune and the seven ambience loops are held to this
}

TEST(ClipRecipes, OneShotsEndInSilence) {
    // A one-shot cut off mid-sound clicks at its end.
    const auto& recipes = ClipRecipes();
    for (size_t i = 0; i < recipes.size(); ++i) {
        if (recipes[i].kind != ClipKind::EFFECT && recipes[i].kind != ClipKind::PHRASE) continue;
        SCOPED_TRACE(recipes[i].name);
        const auto& s = Rendered()[i].samples;
        EXPECT_LT(std::fabs(s.back()), 0.02f);
        // The last sample alone may be a zero crossing of a loud wave, so the final 256 samples
        // are measured as well.
        EXPECT_LT(Rms(s, s.size() - 256, s.size()), 0.02f);
    }
}

TEST(SoundClipBank, ParallelBuildKeepsEachRecipesSamplesAs16BitPcm) {
    const auto clips = SoundClipBank::BuildAll(4, true);
    ASSERT_EQ(static_cast<int>(clips.size()), CLIP_COUNT);
    for (size_t i = 0; i < clips.size(); ++i) {
        SCOPED_TRACE(ClipRecipes()[i].name);
        ASSERT_TRUE(clips[i]);
        EXPECT_EQ(clips[i]->name(), ClipRecipes()[i].name);
        const auto& want = Rendered()[i].samples;
        ASSERT_TRUE(clips[i]->hasSamples());
        ASSERT_EQ(clips[i]->samples().size(), want.size());
        // Rendering must not depend on the thread, and the PCM is the rendering rounded to 16 bits.
        size_t off = 0;
        // Mismatches are counted and reported once per clip, rather than once per sample. The size
        // assertion above keeps both indexes in range.
        for (size_t k = 0; k < want.size(); ++k)
            off += clips[i]->samples()[k] != Engine::AudioClip::ToPcm(want[k]) ? 1 : 0;
        EXPECT_EQ(off, 0u);
    }
}

TEST(SoundClipBank, SharedClipsFollowTheBackendAndKeepOnlyLengthsForTheNullOne) {
    // The shared clips depend on the current backend, so the output is reset first and the next
    // line confirms that its backend needs no samples.
    Engine::AudioOutput::Get().Reset();
    ASSERT_FALSE(Engine::AudioOutput::Get().backend().needsSamples());
    const auto& shared = SoundClipBank::Shared();
    ASSERT_EQ(static_cast<int>(shared.size()), CLIP_COUNT);
    // Comparing addresses shows that a second call returns the same list and not a new build.
    EXPECT_EQ(&shared, &SoundClipBank::Shared());
    for (size_t i = 0; i < shared.size(); ++i) {
        SCOPED_TRACE(ClipRecipes()[i].name);
        ASSERT_TRUE(shared[i]);
        EXPECT_EQ(shared[i]->name(), ClipRecipes()[i].name);
        EXPECT_FALSE(shared[i]->hasSamples());
        EXPECT_TRUE(shared[i]->samples().empty());
        // The count outlives the samples, which is what lets a clip without data still report its
        // true length.
        EXPECT_EQ(shared[i]->sampleCount(), Rendered()[i].samples.size());
        EXPECT_FLOAT_EQ(shared[i]->length(), Rendered()[i].length());
    }
}

TEST(ClipRecipes, TableLengthIsTheLengthEachRecipeRenders) {
    // A clip's length comes from the table wherever nothing is synthesized (headless runs), so it must be
    // exactly what rendering would give.
    const auto& recipes = ClipRecipes();
    for (size_t i = 0; i < recipes.size(); ++i) {
        SCOPED_TRACE(recipes[i].name);
        EXPECT_EQ(Rendered()[i].sampleRate, Engine::Synth::DEFAULT_SAMPLE_RATE);
        EXPECT_EQ(recipes[i].sampleCount, Rendered()[i].samples.size());
    }
}

TEST(SoundClipBank, BackgroundBuildHandsOutLengthsAtOnceAndDeliversTheSamePcm) {
    SoundClipBank::BackgroundBuild build(3);
    const auto& clips = build.clips();
    ASSERT_EQ(static_cast<int>(clips.size()), CLIP_COUNT);
    for (size_t i = 0; i < clips.size(); ++i) {
        ASSERT_TRUE(clips[i]);
        EXPECT_EQ(clips[i]->name(), ClipRecipes()[i].name);
        EXPECT_EQ(clips[i]->sampleCount(), Rendered()[i].samples.size());
    }
    build.Wait();
    for (size_t i = 0; i < clips.size(); ++i) {
        SCOPED_TRACE(ClipRecipes()[i].name);
        ASSERT_TRUE(clips[i]->hasSamples());
        const auto& want = Rendered()[i].samples;
        ASSERT_EQ(clips[i]->samples().size(), want.size());
        size_t off = 0;
        for (size_t k = 0; k < want.size(); ++k)
            off += clips[i]->samples()[k] != Engine::AudioClip::ToPcm(want[k]) ? 1 : 0;
        EXPECT_EQ(off, 0u);
    }
}

TEST(SoundClipBank, BackgroundBuildDroppedAtOnceStopsWithoutHarm) {
    // A game closed during its first second leaves clips that never began silent rather than waiting for
    // them.
    std::vector<Engine::AudioClipPtr> kept;
    {
        SoundClipBank::BackgroundBuild build(2);
        kept = build.clips();
    }
    ASSERT_EQ(static_cast<int>(kept.size()), CLIP_COUNT);
    // Its workers are gone with it: nothing arrives afterwards, and what arrived is whole.
    std::vector<bool> arrived;
    for (const auto& c : kept) arrived.push_back(c->hasSamples());
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    for (size_t i = 0; i < kept.size(); ++i) {
        SCOPED_TRACE(kept[i]->name());
        EXPECT_EQ(kept[i]->hasSamples(), arrived[i]);
        if (arrived[i]) {
            EXPECT_EQ(kept[i]->samples().size(), Rendered()[i].samples.size());
        }
    }
}

}  // namespace
