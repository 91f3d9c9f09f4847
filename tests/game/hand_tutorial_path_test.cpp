// The tutorial hand: its passes along a path, one-point and empty paths, dismissal and resumption.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/hand_tutorial_path.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_fixture.h"
#include "platform/render/sprite_renderer.h"

using json = nlohmann::json;
using HS = HandTutorialPath::STATE;

namespace {

// Loads a scene holding one tutorial hand, then drives it through the engine's clock and checks
// state, alpha, scale and position at chosen moments. LoadHand builds the scene and sets hand and
// handNode, which the tests read afterwards, so it has to run first in each HandTest case. Both
// pointers refer to objects of the running scene and own nothing. The last test uses the plain
// engine fixture instead, because it loads a template with several sprites rather than this bare
// hand.
class HandTest : public EngineTest {
protected:
    // Each point becomes a child of "Points", in the order given, and the component reaches both
    // children through references to id "t" plus a path. An empty list still yields an empty
    // children array. Returns null if no hand component is found after the first step, hence the
    // ASSERT_NE around each call.
    HandTutorialPath* LoadHand(std::vector<std::array<float, 2>> points) {
        json pts = json::array();
        for (auto& p : points) pts.push_back(json{{"name", "p"}, {"position", {p[0], p[1], 0}}});
        json scene{
            {"objects",
             json::array({json{
                 {"name", "Tutorial"},
                 {"id", "t"},
                 {"components", json::array({json{{"type", "HandTutorialPath"},
                                                  {"fields",
                                                   {{"handDisplay", {{"ref", "t"}, {"path", "Hand"}}},
                                                    {"pointsRoot", {{"ref", "t"}, {"path", "Points"}}}}}}})},
                 {"children",
                  json::array({json{{"name", "Hand"},
                                    {"components", json::array({json{{"type", "Engine.SpriteRenderer"}}})}},
                               json{{"name", "Points"}, {"children", pts}}})}}})}};
        Load(scene.dump());
        Step(1);
        hand = Engine::FindObjectOfType<HandTutorialPath>();
        handNode = hand ? hand->transform().Find("Hand") : nullptr;
        return hand;
    }
    HandTutorialPath* hand = nullptr;
    Engine::Transform* handNode = nullptr;
};

TEST_F(HandTest, OnePassFadesInAtTheFirstPointTravelsFadesOutWaitsAndRepeats) {
    ASSERT_NE(LoadHand({{0, 0}, {1, 0}, {1, 1}}), nullptr);
    EXPECT_EQ(hand->GetState(), HS::HIDE);
    EXPECT_FALSE(handNode->gameObject().activeSelf());
    hand->TriggerTutorial();
    EXPECT_EQ(hand->GetState(), HS::FADE_IN);
    EXPECT_TRUE(handNode->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(hand->Alpha(), 0.0f);
    EXPECT_FLOAT_EQ(hand->Scale(), 2.0f);
    runtime->StepSeconds(0.26f);
    EXPECT_EQ(hand->GetState(), HS::PLAYING);
    EXPECT_FLOAT_EQ(hand->Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(hand->Scale(), 1.0f);
    // It travels and ends at the last point before fading out.
    bool sawMiddle = false;
    // The cap of 600 steps turns a hand that never arrives into a failure at the state check below
    // instead of an endless loop.
    for (int i = 0; i < 600 && hand->GetState() == HS::PLAYING; ++i) {
        runtime->Step();
        Engine::Vec3 p = handNode->localPosition();
        // Only a hand near the corner (1, 0) satisfies this. A straight cut from (0, 0) to (1, 1)
        // has x equal to y, so at x = 0.91 its y would already be 0.91.
        if (p.x > 0.9f && p.y < 0.1f) sawMiddle = true;
    }
    EXPECT_TRUE(sawMiddle);
    ASSERT_EQ(hand->GetState(), HS::FADE_OUT);
    EXPECT_NEAR(handNode->localPosition().x, 1.0f, 0.05f);
    EXPECT_NEAR(handNode->localPosition().y, 1.0f, 0.1f);
    runtime->StepSeconds(0.26f);
    EXPECT_EQ(hand->GetState(), HS::WAIT);
    EXPECT_FLOAT_EQ(hand->Alpha(), 0.0f);
    runtime->StepSeconds(0.55f);
    EXPECT_EQ(hand->GetState(), HS::FADE_IN);
    EXPECT_EQ(handNode->localPosition(), Engine::Vec3(0, 0, 0));
}

TEST_F(HandTest, OnePointFadesOutAtOnceAndNoPointShowsNothing) {
    ASSERT_NE(LoadHand({{2, 3}}), nullptr);
    hand->TriggerTutorial();
    runtime->StepSeconds(0.26f);
    EXPECT_EQ(hand->GetState(), HS::FADE_OUT);
    EXPECT_EQ(handNode->localPosition(), Engine::Vec3(2, 3, 0));
    // The hand and node of the first scene must not be used past this point; LoadHand sets both
    // pointers again.
    RestartRuntime();
    ASSERT_NE(LoadHand({}), nullptr);
    hand->TriggerTutorial();
    EXPECT_EQ(hand->GetState(), HS::HIDE);
    EXPECT_FALSE(handNode->gameObject().activeSelf());
}

TEST_F(HandTest, DismissDuringAFadeHidesAtOnceAndResumeStartsAFreshPass) {
    ASSERT_NE(LoadHand({{0, 0}, {2, 0}}), nullptr);
    hand->TriggerTutorial();
    // Shorter than the 0.26 s after which a fade-in is expected to be over, so Dismiss lands in
    // the middle of it.
    runtime->StepSeconds(0.1f);
    hand->Dismiss();
    EXPECT_EQ(hand->GetState(), HS::HIDE);
    EXPECT_FALSE(handNode->gameObject().activeSelf());
    hand->Resume();
    EXPECT_EQ(hand->GetState(), HS::FADE_IN);
    EXPECT_EQ(handNode->localPosition(), Engine::Vec3(0, 0, 0));
    // Zero shows that the fade starts over rather than continuing from the alpha reached before
    // Dismiss.
    EXPECT_FLOAT_EQ(hand->Alpha(), 0.0f);
}

}  // namespace

namespace {

// The shipped hand has several sprites (finger, palm, thumb, cuff, ring); all of them fade together, each
// keeping its own share of transparency, through the fade-in, the fade-out and the wait.
TEST_F(EngineTest, EverySpriteOfTheShippedHandFades) {
    json scene{
        {"objects",
         json::array({json{{"template", "PullThePin/TutorialHand"},
                           {"name", "Hand"},
                           {"overrides", {{"HandTutorialPath", {{"pointsRoot", {{"ref", "path"}}}}}}}},
                      json{{"name", "Path"},
                           {"id", "path"},
                           {"children", json::array({json{{"name", "a"}, {"position", {0, 0, 0}}},
                                                     json{{"name", "b"}, {"position", {0, 2, 0}}}})}}})}};
    Load(scene.dump());
    Step(1);
    auto* hand = Engine::FindObjectOfType<HandTutorialPath>();
    ASSERT_NE(hand, nullptr);
    // The hand is still hidden before its trigger, so inactive children are requested too.
    auto sprites = hand->gameObject().GetComponentsInChildren<Engine::SpriteRenderer>(true);
    ASSERT_GE(sprites.size(), 4u);
    std::vector<float> own;
    // Taken before TriggerTutorial, since fading overwrites color.a and the authored values could
    // not be read back later.
    for (auto* s : sprites) own.push_back(s->color.a);
    // Expects each sprite at its own alpha times the hand's: one authored at 0.5 should show 0.2
    // when the hand is at 0.4.
    auto expectAll = [&](float a) {
        for (size_t i = 0; i < sprites.size(); ++i) EXPECT_NEAR(sprites[i]->color.a, own[i] * a, 1e-4f) << i;
    };
    hand->TriggerTutorial();
    expectAll(0);
    runtime->StepSeconds(0.1f);
    float mid = hand->Alpha();
    // The bounds make sure the fade is really under way. At 0 every product is zero, so a sprite's
    // own share would go untested.
    EXPECT_GT(mid, 0.05f);
    EXPECT_LT(mid, 0.95f);
    expectAll(mid);
    for (int i = 0; i < 900 && hand->GetState() != HS::WAIT; ++i) runtime->Step();
    ASSERT_EQ(hand->GetState(), HS::WAIT);
    expectAll(0);
}

}  // namespace
