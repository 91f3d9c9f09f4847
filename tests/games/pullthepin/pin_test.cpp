// Pins: the state table with the three-ray path test, pulling by drag, release and click, the contact rule,
// elevator swaps relaying to the characters, and the shake of a locked pin.
#include <gtest/gtest.h>

#include "games/pullthepin/pin.h"
#include "pin_level_fixture.h"
#include "platform/input/pointer_event.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/sprite_renderer.h"

using namespace PinFixture;
using PullThePinGame::Pin;
using PS = Pin::STATE;

namespace {

class PinTest : public PinLevelTest {
protected:
    // Pointer data as the event system hands it: press and current world points.
    static Engine::PointerEventData Pointer(Engine::Vec3 press, Engine::Vec3 now, int id = -1) {
        Engine::PointerEventData d;
        d.pointerId = id;
        d.pointerPressRaycast.worldPosition = press;
        d.pointerCurrentRaycast.worldPosition = now;
        return d;
    }
    Pin* P(const std::string& name) { return Find<Pin>(name); }
};

// "blocker" stands upright 1.5 to the right of the head of "pulled" (pulled to the right by 3).
json BlockedPair(float blockerX, float pullDistance = 3) {
    json blocker = PinNodes("blocker", blockerX, 1.0f, 2.0f, 0, false);
    blocker[0]["rotation"] = 90;
    blocker[1]["position"] = {blockerX, 4.0f, 0};
    return json::array({PinNodes("pulled", 0, 0, 2, pullDistance), blocker});
}

TEST_F(PinTest, PathTestLocksAPinWithAnotherInItsWayAndLooksNoFartherThanItsTarget) {
    struct Case {
        float blockerX, pull;
        PS expected;
    } cases[] = {
        {1.5f, 3.0f, PS::LOCKED},   // in the way
        {5.6f, 8.0f, PS::ACTIVE},   // beyond the 5 units the test looks
        {1.5f, 1.0f, PS::ACTIVE},   // the target (1 away) is nearer than the blocker
        {-1.0f, 3.0f, PS::LOCKED},  // across the bar: the ray from the far end finds it
        {-2.6f, 3.0f, PS::ACTIVE},  // behind the far end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "blocker at " << c.blockerX << ", pull " << c.pull);
        RestartRuntime();
        LoadLevel(Level(json::array(), BlockedPair(c.blockerX, c.pull)));
        Begin();
        ASSERT_NE(P("pulled"), nullptr);
        EXPECT_EQ(P("pulled")->GetState(), c.expected);
        EXPECT_LE(P("pulled")->GetRaycastLength(), std::min(5.0f, c.pull) + 1e-4f);
    }
}

TEST_F(PinTest, LockedPinUnlocksOnlyWhenSomePinFinishesAMove) {
    LoadLevel(Level(json::array(), BlockedPair(1.5f)));
    Begin();
    Pin* pulled = P("pulled");
    Pin* blocker = P("blocker");
    ASSERT_EQ(pulled->GetState(), PS::LOCKED);
    ASSERT_EQ(blocker->GetState(), PS::ACTIVE);
    blocker->OnClick();
    EXPECT_EQ(blocker->GetState(), PS::RUNNING);
    StepSeconds(0.25f);  // half way: the way is already clear, but nothing has finished yet
    EXPECT_EQ(pulled->GetState(), PS::LOCKED);
    StepSeconds(0.4f);
    EXPECT_EQ(blocker->GetState(), PS::DONE);
    EXPECT_EQ(pulled->GetState(), PS::ACTIVE);
    EXPECT_NEAR(blocker->transform().position().y, 4.0f, 1e-3f);
}

TEST_F(PinTest, APulledPinFadesOutAndIsGoneWhileAnElevatorStays) {
    json pins = PinNodes("pulled", 0, 0, 2, 3);
    pins[0]["children"].push_back(
        json{{"name", "Bar"},
             {"components", json::array({Comp("Engine.SpriteRenderer", {{"color", "#ffffff"}})})}});
    for (auto& n : PinNodes("lift", 0, 2, 2, 3, true)) pins.push_back(n);
    LoadLevel(Level(json::array(), pins));
    Begin();
    Pin* pulled = P("pulled");
    Pin* lift = P("lift");
    auto* bar = pulled->transform().Find("Bar")->gameObject().GetComponent<Engine::SpriteRenderer>();
    pulled->OnClick();
    lift->OnClick();
    StepSeconds(0.55f);
    ASSERT_EQ(pulled->GetState(), PS::DONE);
    EXPECT_FALSE(pulled->HasLeft());
    StepSeconds(0.15f);
    EXPECT_GT(bar->color.a, 0.05f);  // fading
    EXPECT_LT(bar->color.a, 0.95f);
    StepSeconds(0.25f);
    EXPECT_TRUE(pulled->HasLeft());
    // Gone with its colliders: nothing is left to stand on or to block another pin.
    EXPECT_EQ(Engine::Physics2D::OverlapPoint({2.0f, 0.0f}), nullptr);
    EXPECT_FALSE(lift->HasLeft());  // an elevator waits to be pulled back
}

TEST_F(PinTest, APinStillInTheWayAtItsTargetUnlocksTheOtherOnceItHasLeft) {
    json pins = BlockedPair(1.5f);
    pins[1][1]["position"] = {1.5f, 1.5f,
                              0};  // the blocker moves up by only half a unit: still across the path
    LoadLevel(Level(json::array(), pins));
    Begin();
    Pin* pulled = P("pulled");
    Pin* blocker = P("blocker");
    ASSERT_EQ(pulled->GetState(), PS::LOCKED);
    blocker->OnClick();
    StepSeconds(0.6f);
    ASSERT_EQ(blocker->GetState(), PS::DONE);
    EXPECT_EQ(pulled->GetState(), PS::LOCKED);
    StepSeconds(0.4f);
    ASSERT_TRUE(blocker->HasLeft());
    EXPECT_EQ(pulled->GetState(), PS::ACTIVE);
}

TEST_F(PinTest, DragRules) {
    struct Case {
        const char* what;
        std::vector<float> drags;
        bool release;
        PS expected;
        float expectedX;  // where the pin is right after the gestures (before any run)
    } cases[] = {
        {"forward by 0.5 releases it by itself", {0.2f, 0.5f}, false, PS::RUNNING, 0.5f},
        {"backward then forward pulls once 0.5 ahead of the press",
         {-0.6f, -0.2f, 0.3f, 0.55f},
         false,
         PS::RUNNING,
         0.55f},
        {"a short drag stays where it was left until released", {0.3f}, false, PS::ACTIVE, 0.3f},
        {"released after a short drag, a free pin runs", {0.3f}, true, PS::RUNNING, 0.3f},
        {"a backward drag leaves it at rest", {-0.4f}, false, PS::ACTIVE, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RestartRuntime();
        LoadLevel(Level(json::array(), json::array({PinNodes("p", 0, 0, 2, 3)})));
        Begin();
        Pin* p = P("p");
        auto press = Pointer({0, 0, 0}, {0, 0, 0});
        p->OnPointerDown(&press);
        for (float x : c.drags) {
            auto d = Pointer({0, 0, 0}, {x, 0.3f, 0});
            p->OnDrag(&d);
        }
        if (c.release) {
            auto up = Pointer({0, 0, 0}, {0, 0, 0});
            p->OnPointerUp(&up);
        }
        EXPECT_EQ(p->GetState(), c.expected);
        EXPECT_NEAR(p->transform().position().x, c.expectedX, 1e-4f);
    }
}

TEST_F(PinTest, ReleasingAPinWhoseWayIsBlockedLeavesItWhereTheDragLeftIt) {
    LoadLevel(Level(json::array(), BlockedPair(2.5f)));
    Begin();
    Pin* pulled = P("pulled");
    ASSERT_EQ(pulled->GetState(), PS::LOCKED);
    // Free it by hand as if the blocker had gone, then put the blocker back before the release.
    Engine::GameObject* blocker = Object("blocker");
    blocker->SetActive(false);
    game->TriggerUnlockedPins();
    ASSERT_EQ(pulled->GetState(), PS::ACTIVE);
    auto press = Pointer({0, 0, 0}, {0, 0, 0});
    pulled->OnPointerDown(&press);
    auto d = Pointer({0, 0, 0}, {0.3f, 0, 0});
    pulled->OnDrag(&d);
    blocker->SetActive(true);
    Step(1);
    pulled->OnPointerUp(&press);
    EXPECT_EQ(pulled->GetState(), PS::ACTIVE);
    EXPECT_NEAR(pulled->transform().position().x, 0.3f, 1e-4f);
    // A click while blocked puts it back at rest and eases it there.
    pulled->OnClick();
    EXPECT_EQ(pulled->GetState(), PS::GO_BACK);
    StepSeconds(0.3f);
    EXPECT_EQ(pulled->GetState(), PS::ACTIVE);
    EXPECT_NEAR(pulled->transform().position().x, 0.0f, 1e-4f);
}

TEST_F(PinTest, RunningIntoAnotherPinEasesItBackToRest) {
    // The second pin is out of the first one's path test (it lies beyond 5) but the first one is pulled 8.
    json other = PinNodes("other", 6.0f, 0.0f, 2.0f, 0, false);
    other[0]["rotation"] = 90;
    other[1]["position"] = {6.0f, 3.0f, 0};
    LoadLevel(Level(json::array(), json::array({PinNodes("p", 0, 0, 2, 8), other})));
    Begin();
    Pin* p = P("p");
    ASSERT_EQ(p->GetState(), PS::ACTIVE);
    p->OnClick();
    bool wentBack = false;
    for (int i = 0; i < 60 && !wentBack; ++i) {
        Step(1);
        wentBack = p->GetState() == PS::GO_BACK;
    }
    ASSERT_TRUE(wentBack);
    EXPECT_GT(p->transform().position().x, 3.0f);
    StepSeconds(0.4f);
    EXPECT_EQ(p->GetState(), PS::ACTIVE);
    EXPECT_NEAR(p->transform().position().x, 0.0f, 1e-3f);
}

TEST_F(PinTest, ElevatorAlternatesEndsAndEachArrivalMakesTheCharactersLook) {
    // A hero left of the elevator looks right at each arrival: blocked by the elevator bar while it is
    // down, free once it is up.
    json hero = Person("hero", "PullThePinGame.Zombie", -3, 0, 0, 1);
    json girl = Person("girl", "PullThePinGame.Human", 3, 0, 0);
    json elevator = PinNodes("lift", 0, 1.4f, 1.4f, 0, true);
    elevator[0]["rotation"] = 90;
    elevator[1]["position"] = {0, 4.4f, 0};
    LoadLevel(Level(json::array({hero, girl}), json::array({elevator}),
                    json::array({Block("floor", 0, -0.25f, 14, 0.5f)})));
    Begin();
    Pin* lift = P("lift");
    auto* z = Find<PullThePinGame::Character>("hero");
    ASSERT_EQ(lift->GetState(), PS::ACTIVE);
    lift->OnClick();
    StepSeconds(0.6f);
    EXPECT_EQ(lift->GetState(), PS::ACTIVE);  // swapped ends, pullable again
    EXPECT_NEAR(lift->transform().position().y, 4.4f, 1e-3f);
    EXPECT_NEAR(lift->DefaultPos().y, 4.4f, 1e-3f);
    EXPECT_NEAR(lift->DestinationPos().y, 1.4f, 1e-3f);
    EXPECT_FLOAT_EQ(z->Speed(), 1.5f);  // the arrival's look found her
    lift->OnClick();
    StepSeconds(0.6f);
    EXPECT_NEAR(lift->transform().position().y, 1.4f, 1e-3f);
    EXPECT_NEAR(lift->DefaultPos().y, 1.4f, 1e-3f);
}

TEST_F(PinTest, LockedPinTouchedTwiceQuicklyShakesOnceAndEndsWhereItWas) {
    LoadLevel(Level(json::array(), BlockedPair(1.5f)));
    Begin();
    Pin* pulled = P("pulled");
    ASSERT_EQ(pulled->GetState(), PS::LOCKED);
    Engine::Transform* knot = pulled->knot.get();
    ASSERT_NE(knot, nullptr);
    auto press = Pointer({0, 0, 0}, {0, 0, 0});
    pulled->OnPointerDown(&press);
    EXPECT_TRUE(pulled->IsShaking());
    Step(3);
    pulled->OnPointerDown(&press);
    StepSeconds(0.3f);
    EXPECT_FALSE(pulled->IsShaking());
    EXPECT_EQ(knot->localPosition(), Engine::Vec3(0, 0, 0));
    EXPECT_EQ(pulled->GetState(), PS::LOCKED);
    auto d = Pointer({0, 0, 0}, {2, 0, 0});
    pulled->OnDrag(&d);
    EXPECT_NEAR(pulled->transform().position().x, 0.0f, 1e-5f);
}

}  // namespace
