// Haptic requests on the desktop: recorded per kind and passed to listeners; "no pulse" and unknown kinds
// are not recorded; listeners may remove themselves while called.
#include <gtest/gtest.h>

#include <vector>

#include "platform/phone/haptic_feedback.h"

using Engine::Phone::HapticFeedback;
using Engine::Phone::UIFeedbackType;

namespace {

// Counts and listeners are static and so shared by all tests in the process. Resetting before a
// test gives it zero counts; resetting after it drops listeners whose lambdas refer to locals of
// the finished test.
class HapticFeedbackTest : public ::testing::Test {
protected:
    void SetUp() override { HapticFeedback::Reset(); }
    void TearDown() override { HapticFeedback::Reset(); }
};

TEST_F(HapticFeedbackTest, CountsEachKindApartAndIgnoresNoneAndUnknownKinds) {
    std::vector<UIFeedbackType> heard;
    HapticFeedback::AddListener([&](UIFeedbackType t) { heard.push_back(t); });
    // Eight requests, of which NONE, 8 and -7 are not recorded. That leaves five: one Selection,
    // two ImpactLight, one Error and one Soft. The listener must hear the same five in the order
    // they were made.
    const UIFeedbackType requests[] = {UIFeedbackType::Selection,      UIFeedbackType::ImpactLight,
                                       UIFeedbackType::ImpactLight,    UIFeedbackType::Error,
                                       UIFeedbackType::Soft,           UIFeedbackType::NONE,
                                       static_cast<UIFeedbackType>(8), static_cast<UIFeedbackType>(-7)};
    for (auto t : requests) HapticFeedback::Generate(t);
    EXPECT_EQ(HapticFeedback::Count(UIFeedbackType::Selection), 1);
    EXPECT_EQ(HapticFeedback::Count(UIFeedbackType::ImpactLight), 2);
    EXPECT_EQ(HapticFeedback::Count(UIFeedbackType::ImpactMedium), 0);
    EXPECT_EQ(HapticFeedback::Count(UIFeedbackType::Error), 1);
    EXPECT_EQ(HapticFeedback::Count(UIFeedbackType::Soft), 1);
    EXPECT_EQ(HapticFeedback::Count(UIFeedbackType::NONE), 0);
    EXPECT_EQ(HapticFeedback::Count(static_cast<UIFeedbackType>(8)), 0);
    EXPECT_EQ(HapticFeedback::TotalCount(), 5);
    EXPECT_EQ(heard, (std::vector<UIFeedbackType>{UIFeedbackType::Selection, UIFeedbackType::ImpactLight,
                                                  UIFeedbackType::ImpactLight, UIFeedbackType::Error,
                                                  UIFeedbackType::Soft}));
    HapticFeedback::Reset();
    EXPECT_EQ(HapticFeedback::TotalCount(), 0);
    HapticFeedback::Generate(UIFeedbackType::Warning);
    EXPECT_EQ(heard.size(), 5u);  // the listener went with the reset
}

TEST_F(HapticFeedbackTest, AListenerRemovingItselfOrAnotherWhileCalledSkipsNobodyStillListening) {
    std::vector<int> calls;
    int second = 0;
    int first = 0;
    // The lambda holds first and second by reference because the ids are known only once
    // AddListener has returned. It reads them when called, and by then both are set.
    first = HapticFeedback::AddListener([&](UIFeedbackType) {
        calls.push_back(1);
        HapticFeedback::RemoveListener(first);
        HapticFeedback::RemoveListener(second);  // removed before its turn: not called
    });
    second = HapticFeedback::AddListener([&](UIFeedbackType) { calls.push_back(2); });
    HapticFeedback::AddListener([&](UIFeedbackType) {
        calls.push_back(3);
        HapticFeedback::AddListener([&](UIFeedbackType) { calls.push_back(4); });  // hears the next one
    });
    // Listener 1 removes itself and 2. Listener 3 still gets its turn although the list shrank
    // before it, and the listener it adds waits for the next request, so calls is {1, 3}.
    HapticFeedback::Generate(UIFeedbackType::ImpactMedium);
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    calls.clear();
    HapticFeedback::RemoveListener(12345);  // unknown: nothing happens
    // Now 3 and the 4 added last time are called. Listener 3 adds yet another one, which is again
    // not called in the same round, so 4 appears only once.
    HapticFeedback::Generate(UIFeedbackType::ImpactMedium);
    EXPECT_EQ(calls, (std::vector<int>{3, 4}));
}

}  // namespace
