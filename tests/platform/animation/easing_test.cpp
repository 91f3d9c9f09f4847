/*
 * Checks animation from the bottom up: the easing curves and their names, then how a clip raises
 * events and samples its tracks, then which controller files are accepted. Everything runs on
 * plain values and inline JSON, with no game object or frame loop. The clip cases build on the
 * easing ones, since a key names the curve that leads to the next key.
 */
#include <gtest/gtest.h>

#include "platform/animation/animation_clip.h"
#include "platform/animation/easing.h"

using namespace Engine;

TEST(Easing, CurvesMeetTheirEndsAndShapes) {
    struct Case {
        Ease ease;
        float atQuarter, atHalf;
    };
    // Values of Penner's equations at t = 0.25 and 0.5.
    const Case cases[] = {
        {Ease::LINEAR, 0.25f, 0.5f},
        {Ease::IN_QUAD, 0.0625f, 0.25f},
        {Ease::OUT_QUAD, 0.4375f, 0.75f},
        {Ease::IN_OUT_QUAD, 0.125f, 0.5f},
        {Ease::IN_CUBIC, 0.015625f, 0.125f},
        {Ease::OUT_CUBIC, 0.578125f, 0.875f},
        {Ease::IN_OUT_CUBIC, 0.0625f, 0.5f},
        {Ease::IN_BACK, -0.0641365f, -0.0876975f},
        {Ease::OUT_BACK, 0.8174101f, 1.0876975f},
        {Ease::IN_OUT_BACK, -0.0996818f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Easing::Name(c.ease));
        EXPECT_NEAR(Easing::Evaluate(c.ease, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(Easing::Evaluate(c.ease, 1.0f), 1.0f, 1e-6f);
        // The back curves leave the 0 to 1 range on purpose: IN_BACK at 0.5 is 2.70158 * 0.125 -
        // 1.70158 * 0.25 = -0.0876975. Only the progress is clamped, so callers must cope with
        // results below 0 or above 1.
        EXPECT_NEAR(Easing::Evaluate(c.ease, 0.5f), c.atHalf, 1e-5f);
        EXPECT_NEAR(Easing::Evaluate(c.ease, 0.25f), c.atQuarter, 1e-5f);
        // Progress outside [0, 1] is clamped, so a late frame never overshoots the end.
        EXPECT_NEAR(Easing::Evaluate(c.ease, 1.7f), 1.0f, 1e-6f);
        EXPECT_NEAR(Easing::Evaluate(c.ease, -0.3f), 0.0f, 1e-6f);
    }
    // Out curves mirror in curves: out(t) = 1 - in(1 - t).
    EXPECT_NEAR(Easing::Evaluate(Ease::OUT_BACK, 0.75f), 1.0f - Easing::Evaluate(Ease::IN_BACK, 0.25f),
                1e-5f);
    // The arguments are start, end and progress: 2 + (1 - 2) * 0.75 = 1.25.
    EXPECT_FLOAT_EQ(Easing::EaseOutQuad(2.0f, 1.0f, 0.5f), 1.25f);  // scale 2 → 1, as a shrinking fade does
}

TEST(Easing, NamesRoundTrip) {
    // Walks the enum by number and relies on STEP being its last value; an ease added after STEP
    // would not be covered here.
    for (int i = 0; i <= static_cast<int>(Ease::STEP); ++i) {
        Ease e = static_cast<Ease>(i), back = Ease::LINEAR;
        ASSERT_TRUE(Easing::FromName(Easing::Name(e), back));
        EXPECT_EQ(back, e);
    }
    Ease e;
    EXPECT_FALSE(Easing::FromName("outQuart", e));
}

namespace {
// Builds a one-second clip with events at its start, middle and end, named after ten times their
// time: At0, At5 and At10.
Anim::AnimationClip ClipWithEvents(bool loop) {
    Anim::AnimationClip c;
    c.length = 1.0f;
    c.loop = loop;
    for (float t : {0.0f, 0.5f, 1.0f})
        c.events.push_back({t, "At" + std::to_string(static_cast<int>(t * 10)), {}});
    return c;
}
std::vector<std::string> Names(const Anim::AnimationClip& c, double from, double to, bool start) {
    std::vector<const Anim::ClipEvent*> out;
    // The events come back as pointers into the clip, so their names are copied out while the clip
    // is still alive. The order is kept, because the cases compare it.
    Anim::CrossedEvents(c, from, to, start, out);
    std::vector<std::string> n;
    for (auto* e : out) n.push_back(e->function);
    return n;
}
}  // namespace

TEST(AnimationClip, EventsCrossedByAStep) {
    using V = std::vector<std::string>;
    struct Case {
        bool loop;
        double from, to;
        bool start;
        V expected;
    };
    // A step covers the times after from up to and including to, so consecutive steps raise each
    // event once. The start flag adds the event lying exactly on from. In a loop the seam belongs
    // to both cycles: 0.9 to 2.1 passes 1.0 (At10, then At0), 1.5 (At5) and 2.0 (At10, At0 again).
    const Case cases[] = {
        {false, 0.0, 0.0, true, V{"At0"}},    // first frame of a state raises its start event
        {false, 0.0, 0.4, false, V{}},        // the start event is not raised twice
        {false, 0.4, 0.5, false, V{"At5"}},   // an event exactly at the end of a step counts
        {false, 0.5, 0.6, false, V{}},        // ...and not again at the next step
        {false, 0.9, 3.0, false, V{"At10"}},  // a finished clip raises nothing more
        {false, 3.0, 4.0, false, V{}},
        {true, 0.9, 2.1, false, V{"At10", "At0", "At5", "At10", "At0"}},  // a long step walks every cycle
        {true, 1.0, 1.2, false, V{}},  // the boundary event was raised by the step ending there
        {true, 1.2, 1.5, false, V{"At5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.loop ? "loop " : "once ") << c.from << " -> " << c.to);
        EXPECT_EQ(Names(ClipWithEvents(c.loop), c.from, c.to, c.start), c.expected);
    }
}

TEST(AnimationClip, SamplesEaseEachSegmentAndHoldTexts) {
    Anim::Track pos;
    pos.kind = Anim::ValueKind::VEC3;
    pos.keys = {{0.0f, {0, 0, 0, 0}, "", Ease::OUT_QUAD},
                {1.0f, {10, 20, 0, 0}, "", Ease::LINEAR},
                {2.0f, {0, 0, 0, 0}, "", Ease::LINEAR}};
    // OUT_QUAD at half way is 1 - 0.5 * 0.5 = 0.75, and 0.75 of the way from 0 to 10 is 7.5. The
    // next segment is linear, so y at 1.5 is midway between 20 and 0. Times before the first or
    // after the last key hold that key's value.
    EXPECT_FLOAT_EQ(Anim::SampleTrack(pos, 0.5f).v[0], 7.5f);  // the first key's ease shapes its segment
    EXPECT_FLOAT_EQ(Anim::SampleTrack(pos, 1.5f).v[1], 10.0f);
    EXPECT_FLOAT_EQ(Anim::SampleTrack(pos, -1.0f).v[0], 0.0f);
    EXPECT_FLOAT_EQ(Anim::SampleTrack(pos, 9.0f).v[0], 0.0f);

    Anim::Track sprite;
    sprite.kind = Anim::ValueKind::TEXT;
    sprite.keys = {{0.0f, {}, "open", Ease::LINEAR}, {0.5f, {}, "shut", Ease::LINEAR}};
    // Texts cannot be blended: the earlier key holds until the moment the next one is reached,
    // whatever the ease says.
    EXPECT_EQ(*Anim::SampleTrack(sprite, 0.49f).text, "open");
    EXPECT_EQ(*Anim::SampleTrack(sprite, 0.5f).text, "shut");

    Anim::AnimationClip loop;
    loop.length = 2.0f;
    loop.loop = true;
    // A looping clip wraps, so 5 s in a 2 s clip is 1 s into the third cycle; a clip that plays
    // once stays at its end, 2 s.
    EXPECT_FLOAT_EQ(Anim::ClipTime(loop, 5.0), 1.0f);
    loop.loop = false;
    EXPECT_FLOAT_EQ(Anim::ClipTime(loop, 5.0), 2.0f);
}

TEST(AnimationClip, ControllerFilesAreCheckedOnLoad) {
    struct Case {
        const char* json;
        const char* errorPart;  // nullptr: loads
    };
    // Each bad file breaks one rule, and the expected fragment shows which check must catch it.
    // The last one lacks its closing brace, so it fails as JSON before any of the rules apply.
    const Case cases[] = {
        {R"({"states": [{"name": "Idle"}]})", nullptr},
        {R"({"states": []})", "needs \"states\""},
        {R"({"states": [{"name": "A", "clip": "Nope"}]})", "unknown clip"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "*", "to": "B", "trigger": "go"}]})",
         "unknown target"},
        {R"({"clips": [{"name": "C", "tracks": [{"property": "wobble", "keys": [{"t": 0, "v": 1}]}]}],
            "states": [{"name": "A", "clip": "C"}]})",
         "unknown property"},
        {R"({"clips": [{"name": "C", "tracks": [{"property": "scale", "keys": [{"t": 0, "v": 1, "ease": "bouncy"}]}]}],
            "states": [{"name": "A", "clip": "C"}]})",
         "unknown ease"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "two states"},
        {R"({"states": [{"name": "A"}])", "parse"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::string error;
        auto ctl = Anim::ParseController("Test", c.json, &error);
        // A null fragment marks a file that must load, and has to be handled first because find
        // cannot take a null pointer. A rejected file must give both a null controller and a
        // message.
        if (!c.errorPart) {
            EXPECT_NE(ctl, nullptr) << error;
        } else {
            EXPECT_EQ(ctl, nullptr);
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        }
    }
}
