// Time text, dates, geometry and the two timed helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "base/core_utils.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_fixture.h"

using Engine::Vec3;
using Quorbel::CoreUtils;

namespace {

TEST(CoreUtilsTest, TimeStrings) {
    // Seconds are cut, not rounded: 59.9 stays 0:59. The hour appears from 3600 on, and the
    // minutes then take two digits: 3909 is 3600 + 5 * 60 + 9, so 1:05:09. Without an hour the
    // minutes are not padded, as in 5:09.
    const std::pair<double, const char*> cases[] = {{309, "5:09"},  {3909, "1:05:09"},
                                                    {59.9, "0:59"}, {3600, "1:00:00"},
                                                    {0, "0:00"},    {36000 + 61.5, "10:01:01"}};
    for (auto& [secs, text] : cases) EXPECT_EQ(CoreUtils::GetTimeString(secs), text) << secs;
}

TEST(CoreUtilsTest, ClampAngle) {
    // Angles are brought into the range from 0 up to but not including 360: a full turn becomes 0,
    // and -30 becomes 330.
    const std::pair<float, float> cases[] = {{370, 10}, {-30, 330}, {720, 0}, {360, 0},
                                             {0, 0},    {-360, 0},  {45, 45}};
    for (auto& [in, out] : cases) EXPECT_FLOAT_EQ(CoreUtils::ClampAngle(in), out) << in;
}

TEST(CoreUtilsTest, SegmentIntersection) {
    struct Case {
        Vec3 p1, q1, p2, q2;
        bool meet;
        const char* what;
    };
    // The collinear cases are the delicate ones: all orientations are then zero, so whether the
    // segments meet depends on whether they overlap. Touching at an end point counts as meeting.
    const Case cases[] = {
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true, "crossing"},
        {{0, 0}, {1, 1}, {2, 2}, {3, 3}, false, "collinear, apart"},
        {{0, 0}, {1, 1}, {1, 1}, {2, 0}, true, "shared end point"},
        {{0, 0}, {2, 2}, {1, 1}, {3, 3}, true, "collinear overlap"},
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}, false, "parallel"},
        {{0, 0, 5}, {2, 2, -5}, {0, 2, 9}, {2, 0, 0}, true, "z is ignored"},
    };
    for (const Case& c : cases) EXPECT_EQ(CoreUtils::IsIntersect2D(c.p1, c.q1, c.p2, c.q2), c.meet) << c.what;
    // The result is a code for the turn at the second point: 0 for a straight line, 1 for
    // clockwise, 2 for counter-clockwise, with y pointing up. From (1,1), going on to (2,0) turns
    // right and going on to (0,2) turns left.
    EXPECT_EQ(CoreUtils::Orientation({0, 0}, {1, 1}, {2, 2}), 0);
    EXPECT_EQ(CoreUtils::Orientation({0, 0}, {1, 1}, {2, 0}), 1);
    EXPECT_EQ(CoreUtils::Orientation({0, 0}, {1, 1}, {0, 2}), 2);
}

TEST(CoreUtilsTest, CirclePointsFormAClosedRingAroundUp) {
    // A zero up vector falls back to the y axis, and (0, 0, 2) and (1, 1, 0) check that the length
    // of up does not change the radius.
    for (Vec3 up : {Vec3{0, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 2}, Vec3{1, 1, 0}}) {
        Vec3 center{1, 2, 3};
        auto pts = CoreUtils::GetCirclePoints(center, up, 2.0f);
        // Ninety steps of 4 degrees, plus a last point that repeats the first to close the ring.
        ASSERT_EQ(pts.size(), 91u);
        Vec3 axis = up == Vec3{} ? Vec3{0, 1, 0} : up.Normalized();
        for (const Vec3& p : pts) {
            EXPECT_NEAR(Vec3::Distance(p, center), 2.0f, 1e-4f);
            EXPECT_NEAR(Vec3::Dot(p - center, axis), 0.0f, 1e-4f);  // in the plane perpendicular to up
        }
        EXPECT_NEAR(Vec3::Distance(pts[0], pts[90]), 0.0f, 1e-4f);
        // Index 45 is 45 * 4 = 180 degrees from the start, so the distance is the diameter, twice
        // the radius of 2.
        EXPECT_NEAR(Vec3::Distance(pts[0], pts[45]), 4.0f, 1e-4f);  // half way round is opposite
    }
}

TEST(CoreUtilsTest, MiddlePointsAndVectors) {
    EXPECT_EQ(CoreUtils::getMiddlePoint({0, 0, 0}, {2, 4, 6}), Vec3(1, 2, 3));
    // The expected point follows from halving the distance to the start until it is within the
    // given length: 8 becomes 4, still more than 3, then 2.
    Vec3 p = CoreUtils::getMiddlePointWithLengh({0, 0, 0}, {8, 0, 0}, 3.0f);
    EXPECT_EQ(p, Vec3(2, 0, 0));
    EXPECT_EQ(CoreUtils::getMiddlePointWithLengh({0, 0, 0}, {8, 0, 0}, 100.0f),
              Vec3(4, 0, 0));  // at least once
    auto v2 = CoreUtils::ConvertToVector2Array({{1, 2, 3}, {4, 5, 6}});
    ASSERT_EQ(v2.size(), 2u);
    EXPECT_EQ(v2[1], Engine::Vec2(4, 5));
    std::vector<int> list{1, 2, 3};
    EXPECT_EQ(CoreUtils::SwapIList(list, 0, 2), (std::vector<int>{3, 2, 1}));
}

TEST(CoreUtilsTest, DatesRoundTripInTheDevicesSeparators) {
    // The separators are shared static state, so this test changes them as it goes and puts the
    // slash and colon back near its end.
    CoreUtils::SetSeparators(".", ":");
    // The fraction of a second is dropped: the text ends in :20, and the time parsed back from it
    // equals t.
    CoreUtils::DateTime t = CoreUtils::ConvertTimestampToDateTime(1700000000.75);
    EXPECT_EQ(CoreUtils::ConvertDateTimeToString(t), "11.14.2023 22:13:20");
    EXPECT_EQ(CoreUtils::ConvertDateTimeToShortDateString(t), "11.14.2023");
    CoreUtils::DateTime back;
    ASSERT_TRUE(CoreUtils::TryParseDateTimeExact("11.14.2023 22:13:20", back));
    EXPECT_EQ(back, t);
    ASSERT_TRUE(CoreUtils::TryParseShortDateString("02.29.2024", back));
    // In order: the wrong separator, a one-digit month, missing seconds, month 13, a trailing
    // space and no text. Parsing demands the exact form and does not repair near misses.
    for (const char* bad : {"11/14/2023 22:13:20", "1.14.2023 22:13:20", "11.14.2023 22:13",
                            "13.01.2023 00:00:00", "11.14.2023 22:13:20 ", ""})
        EXPECT_FALSE(CoreUtils::TryParseDateTimeExact(bad, back)) << bad;
    // February 30 has the right form but is no real date, so checking the digits alone would not
    // be enough.
    EXPECT_FALSE(CoreUtils::TryParseShortDateString("02.30.2023", back));
    // The same t is written with the new separator, since the separator is applied when formatting
    // and is not part of the date.
    CoreUtils::SetSeparators("/", ":");
    EXPECT_EQ(CoreUtils::ConvertDateTimeToShortDateString(t), "11/14/2023");

    // A CJK culture writes its dates with characters of several bytes: the separator is the whole character,
    // so what is written is UTF-8 and reads back.
    EXPECT_EQ(CoreUtils::FirstSeparator("1999年12月31日"), "年");
    EXPECT_EQ(CoreUtils::FirstSeparator("23時59分00秒"), "時");
    EXPECT_EQ(CoreUtils::FirstSeparator("12/31/99"), "/");
    EXPECT_EQ(CoreUtils::FirstSeparator(" 2024"), "");
    EXPECT_EQ(CoreUtils::FirstSeparator("12\xe5"), "\xe5");  // a cut character stays what it is
    CoreUtils::SetSeparators(CoreUtils::FirstSeparator("1999年12月31日"),
                             CoreUtils::FirstSeparator("23時59分"));
    std::string cjk = CoreUtils::ConvertDateTimeToString(t);
    EXPECT_EQ(cjk, "11年14年2023 22時13時20");
    ASSERT_TRUE(CoreUtils::TryParseDateTimeExact(cjk, back));
    EXPECT_EQ(back, t);
    ASSERT_TRUE(CoreUtils::TryParseShortDateString(CoreUtils::ConvertDateTimeToShortDateString(t), back));
    // The byte \xe5 is just the first of the three that make up the separator 年, so a partial
    // match must be refused. The literal is split because a hex escape takes in as many hex digits
    // as follow, and would otherwise swallow the 14 and the 2023.
    EXPECT_FALSE(
        CoreUtils::TryParseShortDateString("11\xe5"
                                           "14\xe5"
                                           "2023",
                                           back));
    CoreUtils::SetSeparators("/", ":");
    int64_t now = CoreUtils::GetTimeStamp();
    EXPECT_GT(now, 1700000000);
}

class CoreUtilsSequenceTest : public EngineTest {};

TEST_F(CoreUtilsSequenceTest, DelayRunWaitsGameTimeAndShakingRestoresThePosition) {
    auto* go = Engine::GameObject::Create("Host");
    auto* runner = Engine::GameObject::Create("Runner")->AddComponent<Engine::Component>();
    // A negative value means that the callback has not run yet; game time itself starts no lower
    // than zero.
    float calledAt = -1;
    runner->StartCoroutine(CoreUtils::DelayRun(0.5f, [&] { calledAt = Engine::Time::time(); }));
    runner->StartCoroutine(CoreUtils::DelayRun(0.1f, nullptr));  // no callback: just ends
    runtime->RunUntil([&] { return calledAt >= 0; }, 120);
    EXPECT_GE(calledAt, 0.5f);
    // The callback may come up to two frames late at 60 frames a second, since a coroutine is
    // resumed on frames and not at the exact moment.
    EXPECT_LT(calledAt, 0.5f + 2.0f / 60.0f);

    Engine::Transform& pin = go->transform();
    pin.SetLocalPosition({1, 2, 3});
    bool done = false;
    float maxOffset = 0;
    runner->StartCoroutine(CoreUtils::StartShaking(&pin, 0.25f, 0.25f, [&] { done = true; }));
    bool moved = pin.localPosition() != Vec3(1, 2, 3);  // the first offset comes at once
    // Thirty frames are half a second, twice the length of the shake, so the loop ends through
    // done unless the callback fails to come.
    for (int i = 0; i < 30 && !done; ++i) {
        Vec3 d = pin.localPosition() - Vec3{1, 2, 3};
        maxOffset = std::max({maxOffset, std::fabs(d.x), std::fabs(d.y)});
        EXPECT_EQ(d.z, 0.0f);
        Step();
    }
    EXPECT_TRUE(done);
    EXPECT_TRUE(moved);
    // The strength limits x and y separately, so the distance along a diagonal could be larger
    // than 0.25.
    EXPECT_LE(maxOffset, 0.25f);
    // Compared exactly: the starting position is put back, not approached, so repeated shakes do
    // not make the object drift.
    EXPECT_EQ(pin.localPosition(), Vec3(1, 2, 3));

    done = false;
    runner->StartCoroutine(CoreUtils::StartShaking(&pin, 0.0f, 0.25f, [&] { done = true; }));
    EXPECT_TRUE(done);  // no time to shake: done at once, no offset
    EXPECT_EQ(pin.localPosition(), Vec3(1, 2, 3));
}

TEST_F(CoreUtilsSequenceTest, RemovingChildrenHidesThemAtOnceAndFreesThemAtTheFrameEnd) {
    auto* parent = Engine::GameObject::Create("Grid");
    for (int i = 0; i < 3; ++i) Engine::GameObject::Create("Cell", &parent->transform());
    CoreUtils::RemoveAllChildren(nullptr, true);  // nothing to do
    CoreUtils::RemoveAllChildren(&parent->transform(), false);
    // Removal is deferred, so the children are still attached here, but they are already inactive
    // and no longer show up in this frame.
    for (size_t i = 0; i < parent->transform().childCount(); ++i)
        EXPECT_FALSE(parent->transform().GetChild(i)->gameObject().activeSelf());
    Step();
    EXPECT_EQ(parent->transform().childCount(), 0u);
    // The second helper gets a child of its own, since the first has already emptied the parent.
    Engine::GameObject::Create("Cell", &parent->transform());
    CoreUtils::DestroyChildren(&parent->transform());
    Step();
    EXPECT_EQ(parent->transform().childCount(), 0u);
}

}  // namespace
