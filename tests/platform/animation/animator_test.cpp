#include <gtest/gtest.h>

#include "platform/animation/animator.h"
#include "platform/engine/engine_fixture.h"

using namespace Engine;

namespace {
// Records the animation events it receives, with the game time of the frame they arrived in.
class EventProbe : public Component {
public:
    std::vector<std::pair<std::string, float>> got;
    Color color{1, 1, 1, 1};
    std::string sprite = "none";
    float glow = 0;
    bool destroyOnHit = false;
    void Serialize(Fields& f) override {
        f("color", color);
        f("sprite", sprite);
        f("glow", glow);
    }
    void Hit() {
        got.emplace_back("Hit", Time::time());
        if (destroyOnHit) Destroy(&gameObject());
    }
    void Tagged(std::string tag) { got.emplace_back(tag, Time::time()); }
};
QUARTET_COMPONENT(EventProbe, "Tests.EventProbe", Engine::Component);
QUARTET_METHOD(EventProbe, "Hit", &EventProbe::Hit);
QUARTET_METHOD(EventProbe, "Tagged", &EventProbe::Tagged);

// A second receiver on the same object: events go to every component that offers the method.
class OtherProbe : public EventProbe {};
QUARTET_COMPONENT(OtherProbe, "Tests.OtherProbe", EventProbe);

const char* CONTROLLER = R"({
  "parameters": {"triggers": ["go", "back"], "bools": {"sad": false}},
  "clips": [
    {"name": "Idle", "loop": true, "length": 1.0,
     "tracks": [{"path": "Arm", "property": "rotation", "keys": [{"t": 0, "v": 0}, {"t": 1, "v": 90}]}]},
    {"name": "Swing", "length": 1.0,
     "tracks": [{"property": "alpha", "keys": [{"t": 0, "v": 1}, {"t": 1, "v": 0}]},
                {"property": "sprite", "keys": [{"t": 0, "v": "a"}, {"t": 0.5, "v": "b"}]},
                {"property": "field", "field": "glow", "keys": [{"t": 0, "v": 0}, {"t": 1, "v": 4}]}],
     "events": [{"t": 0.5, "function": "Hit"}, {"t": 1.0, "function": "Tagged", "arg": "end"}]},
    {"name": "Sad", "length": 0.2}
  ],
  "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Swing", "clip": "Swing"}, {"name": "Sad", "clip": "Sad"}],
  "default": "Idle",
  "transitions": [
    {"from": "Idle", "to": "Swing", "trigger": "go"},
    {"from": "Swing", "to": "Idle", "exitTime": 1},
    {"from": "*", "to": "Sad", "when": [{"bool": "sad", "is": true}]}
  ]})";
}  // namespace

class AnimatorTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        go = GameObject::Create("Guy");
        GameObject::Create("Arm", &go->transform());
        probe = go->AddComponent<EventProbe>();
        animator = go->AddComponent<Animator>();
        std::string error;
        auto ctl = Anim::ParseController("Guy", CONTROLLER, &error);
        ASSERT_TRUE(ctl) << error;
        animator->SetController(ctl);
    }
    // Steps 1/60 s frames until `seconds` of game time have passed.
    void Run(float seconds) { runtime->StepSeconds(seconds); }
    GameObject* go = nullptr;
    EventProbe* probe = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, TriggerPlaysTheClipAndEventsArriveOnTime) {
    Run(0.25f);
    EXPECT_EQ(animator->currentStateName(), "Idle");
    EXPECT_NEAR(go->transform().Find("Arm")->localEulerAngles().z, 0.25f * 90, 2.0f);
    animator->SetTrigger("go");
    float start = Time::time();
    Run(0.4f);
    EXPECT_EQ(animator->currentStateName(), "Swing");
    EXPECT_TRUE(probe->got.empty());
    Run(0.2f);
    ASSERT_EQ(probe->got.size(), 1u);
    EXPECT_EQ(probe->got[0].first, "Hit");
    // The event arrives in the first frame whose clip time reaches 0.5 s.
    EXPECT_GE(probe->got[0].second - start, 0.5f - 1e-4f);
    EXPECT_LE(probe->got[0].second - start, 0.5f + 2.0f / 60.0f);
    EXPECT_EQ(probe->sprite, "b");
    Run(0.6f);
    ASSERT_EQ(probe->got.size(), 2u);
    EXPECT_EQ(probe->got[1].first, "end");            // the event's argument reaches the method
    EXPECT_EQ(animator->currentStateName(), "Idle");  // back through the exit-time transition
    EXPECT_NEAR(probe->color.a, 0.0f, 0.02f);         // alpha animated, colour kept
    EXPECT_FLOAT_EQ(probe->color.r, 1.0f);
    EXPECT_NEAR(probe->glow, 4.0f, 0.1f);
    EXPECT_FALSE(animator->GetTrigger("go"));  // used up by its transition
}

TEST_F(AnimatorTest, SpeedZeroFreezesPoseAndEvents) {
    animator->SetTrigger("go");
    Run(0.3f);
    animator->SetSpeed(0);
    float glow = probe->glow;
    Run(2.0f);
    EXPECT_TRUE(probe->got.empty());
    EXPECT_FLOAT_EQ(probe->glow, glow);
    EXPECT_EQ(animator->currentStateName(), "Swing");
    // Back at full speed the clip resumes where it stopped: Hit comes 0.2 s later, not at once or never.
    animator->SetSpeed(1);
    float resumed = Time::time();
    Run(0.3f);
    ASSERT_EQ(probe->got.size(), 1u);
    EXPECT_NEAR(probe->got[0].second - resumed, 0.2f, 2.0f / 60.0f);
    // Double speed halves the time to the next event (0.4 s of clip left after 0.6 s).
    animator->SetSpeed(2);
    float fast = Time::time();
    Run(0.3f);
    ASSERT_EQ(probe->got.size(), 2u);
    EXPECT_NEAR(probe->got[1].second - fast, 0.2f, 2.0f / 60.0f);
}

TEST_F(AnimatorTest, TriggersWaitUntilUsedOrReset) {
    animator->Play("Swing");
    animator->SetTrigger("go");  // no transition from Swing takes it
    Run(0.5f);
    EXPECT_TRUE(animator->GetTrigger("go"));
    animator->ResetTrigger("go");
    Run(0.7f);  // Swing ends, back to Idle; the reset trigger does not start it again
    EXPECT_EQ(animator->currentStateName(), "Idle");
    Run(0.2f);
    EXPECT_EQ(animator->currentStateName(), "Idle");
    // A bool holds: the any-state transition fires and does not restart its own target every frame.
    animator->SetBool("sad", true);
    Run(0.5f);
    EXPECT_EQ(animator->currentStateName(), "Sad");
    EXPECT_GT(animator->normalizedTime(), 1.0f);
    // Unknown names are reported once, not silently ignored and not crashing.
    Log::Capture log;
    animator->SetTrigger("jump");
    animator->SetTrigger("jump");
    EXPECT_EQ(log.Count("no trigger \"jump\""), 1);
}

TEST_F(AnimatorTest, EventsReachEveryReceiverAndSurviveDestruction) {
    auto* other = go->AddComponent<OtherProbe>();
    animator->Play("Swing");
    Run(0.55f);
    EXPECT_EQ(probe->got.size(), 1u);
    EXPECT_EQ(other->got.size(), 1u);  // found through the method registered on its base type

    // A handler that destroys the object mid-event: the frame finishes and the object is gone.
    auto* g2 = GameObject::Create("Doomed");
    auto* p2 = g2->AddComponent<EventProbe>();
    p2->destroyOnHit = true;
    auto* a2 = g2->AddComponent<Animator>();
    a2->SetController(Anim::ParseController("x", CONTROLLER, nullptr));
    a2->Play("Swing");
    Ref<GameObject> ref(g2);
    Run(0.6f);
    EXPECT_FALSE(ref);

    // An event nobody offers is reported once.
    Log::Capture log;
    auto* g3 = GameObject::Create("Deaf");
    auto* a3 = g3->AddComponent<Animator>();
    a3->SetController(Anim::ParseController("x", CONTROLLER, nullptr));
    a3->Play("Swing");
    Run(1.2f);
    EXPECT_EQ(log.Count("Animation event Hit on Deaf has no receiver"), 1);
}

TEST_F(AnimatorTest, ControllerFromResourcesAndBadPaths) {
    Log::Capture log;
    auto* g = GameObject::Create("Lost");
    auto* a = g->AddComponent<Animator>();
    EXPECT_FALSE(a->SetControllerPath("Animations/DoesNotExist"));
    a->SetTrigger("go");  // no controller: nothing happens
    Run(0.1f);
    EXPECT_TRUE(log.Contains("cannot read controller"));
    EXPECT_EQ(a->currentStateName(), "");
}
