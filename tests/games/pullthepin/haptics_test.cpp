// The pulses pin-pulling items ask for: a light one when a pin starts its run, an error one for each touch
// of a locked pin, a heavy one when the hero panics (once) or dies.
#include <gtest/gtest.h>

#include <vector>

#include "games/pullthepin/pin.h"
#include "games/pullthepin/zombie.h"
#include "pin_level_fixture.h"
#include "platform/input/pointer_event.h"
#include "platform/phone/haptic_feedback.h"

using namespace PinFixture;
using Engine::Phone::HapticFeedback;
using Engine::Phone::UIFeedbackType;
using PullThePinGame::Pin;
using PS = Pin::STATE;

namespace {

// Listens to the haptic service while pins and the hero are driven by direct calls, and compares
// the recorded pulses with the expected list. The list keeps order and kind, while the service's
// own counters confirm the totals. The service is static and shared by all tests, so it is reset
// before the listener is added and again before the fixture goes away.
class HapticsTest : public PinLevelTest {
protected:
    void SetUp() override {
        PinLevelTest::SetUp();
        // Clears what an earlier test left behind; the listener is added afterwards so that the
        // reset cannot drop it.
        HapticFeedback::Reset();
        listener = HapticFeedback::AddListener([this](UIFeedbackType t) { pulses.push_back(t); });
    }
    void TearDown() override {
        // The listener captures this fixture, so it must be gone before the fixture is destroyed,
        // or a later pulse would write into freed memory.
        HapticFeedback::Reset();
        PinLevelTest::TearDown();
    }
    static Engine::PointerEventData Pointer(Engine::Vec3 press, Engine::Vec3 now) {
        Engine::PointerEventData d;
        d.pointerId = -1;
        d.pointerPressRaycast.worldPosition = press;
        d.pointerCurrentRaycast.worldPosition = now;
        return d;
    }
    int listener = 0;
    std::vector<UIFeedbackType> pulses;
};

TEST_F(HapticsTest, APulledPinAsksForOneLightPulseWhateverThePull) {
    enum class Gesture { DRAG_PAST_HALF, TAP_RELEASE, CLICK };
    // Three ways to pull the same pin, each in a fresh level with counters, listener and list
    // cleared, so that one gesture's pulse is not counted for the next.
    for (Gesture g : {Gesture::DRAG_PAST_HALF, Gesture::TAP_RELEASE, Gesture::CLICK}) {
        SCOPED_TRACE(static_cast<int>(g));
        RestartRuntime();
        HapticFeedback::Reset();
        listener = HapticFeedback::AddListener([this](UIFeedbackType t) { pulses.push_back(t); });
        pulses.clear();
        LoadLevel(Level(json::array(), json::array({PinNodes("p", 0, 0, 2, 3)})));
        Begin();
        Pin* p = Find<Pin>("p");
        ASSERT_NE(p, nullptr);
        auto press = Pointer({0, 0, 0}, {0, 0, 0});
        // A click goes straight to OnClick with no press before it; the other two gestures begin
        // with a press.
        if (g == Gesture::CLICK) {
            p->OnClick();
        } else {
            p->OnPointerDown(&press);
            EXPECT_TRUE(pulses.empty());  // touching a free pin is silent
            if (g == Gesture::DRAG_PAST_HALF) {
                // The finger is still down: the pin starts its run during the drag, without a
                // release.
                auto d = Pointer({0, 0, 0}, {0.6f, 0, 0});
                p->OnDrag(&d);
            } else {
                // Released at the point of the press, so the pointer has not moved at all.
                p->OnPointerUp(&press);
            }
        }
        EXPECT_EQ(p->GetState(), PS::RUNNING);
        StepSeconds(0.7f);  // the run ends; arriving asks for nothing more
        EXPECT_EQ(p->GetState(), PS::DONE);
        EXPECT_EQ(pulses, std::vector<UIFeedbackType>{UIFeedbackType::ImpactLight});
        EXPECT_EQ(HapticFeedback::Count(UIFeedbackType::ImpactLight), 1);
        // The total also rules out pulses of any other kind.
        EXPECT_EQ(HapticFeedback::TotalCount(), 1);
    }
}

TEST_F(HapticsTest, EveryTouchOfALockedPinAsksForAnErrorPulseEvenDuringItsShake) {
    // The blocker's first node is turned upright at x 1.5, across the way of the pulled pin, which
    // lies along y 0. That is what makes the pulled pin start out LOCKED.
    json blocker = PinNodes("blocker", 1.5f, 1.0f, 2.0f, 0, false);
    blocker[0]["rotation"] = 90;
    blocker[1]["position"] = {1.5f, 4.0f, 0};
    LoadLevel(Level(json::array(), json::array({PinNodes("pulled", 0, 0, 2, 3), blocker})));
    Begin();
    Pin* pulled = Find<Pin>("pulled");
    ASSERT_EQ(pulled->GetState(), PS::LOCKED);
    auto press = Pointer({0, 0, 0}, {0, 0, 0});
    pulled->OnPointerDown(&press);
    // Three steps are enough to be inside the shake, which the assertion confirms before the
    // second touch.
    Step(3);
    ASSERT_TRUE(pulled->IsShaking());
    pulled->OnPointerDown(&press);  // no second shake, but the pulse again
    auto d = Pointer({0, 0, 0}, {2, 0, 0});
    // Neither dragging a locked pin nor letting it go asks for anything: the two error pulses come
    // from the two presses.
    pulled->OnDrag(&d);
    pulled->OnPointerUp(&press);
    StepSeconds(0.3f);
    EXPECT_EQ(pulled->GetState(), PS::LOCKED);
    EXPECT_EQ(pulses, (std::vector<UIFeedbackType>{UIFeedbackType::Error, UIFeedbackType::Error}));
    EXPECT_EQ(HapticFeedback::Count(UIFeedbackType::Error), 2);
    EXPECT_EQ(HapticFeedback::Count(UIFeedbackType::ImpactLight), 0);
}

TEST_F(HapticsTest, TheHeroPanicsWithOneHeavyPulseAndDiesWithAnother) {
    LoadLevel(Level(json::array({Person("hero", "PullThePinGame.Zombie", 0, 0, 0.5f, 1)}), json::array(),
                    json::array({Block("floor", 0, -0.25f, 14, 0.5f)})));
    Begin();
    auto* z = Find<PullThePinGame::Zombie>("hero");
    ASSERT_NE(z, nullptr);
    z->TriggerPanic();
    z->TriggerPanic();  // already panicking: nothing
    EXPECT_EQ(HapticFeedback::Count(UIFeedbackType::ImpactHeavy), 1);
    // Death has its own pulse even when the hero is already panicking, so three calls give two
    // pulses.
    z->TriggerDead();
    EXPECT_EQ(pulses,
              (std::vector<UIFeedbackType>{UIFeedbackType::ImpactHeavy, UIFeedbackType::ImpactHeavy}));
}

}  // namespace
