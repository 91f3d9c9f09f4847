#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"

using namespace Engine;

namespace {
std::vector<std::string> calls;

class Probe : public Component {
public:
    std::string tag = "p";
    void Serialize(Fields& f) override { f("tag", tag); }
    void Awake() override { calls.push_back(tag + ".Awake"); }
    void OnEnable() override { calls.push_back(tag + ".OnEnable"); }
    void Start() override { calls.push_back(tag + ".Start"); }
    void FixedUpdate() override { calls.push_back(tag + ".FixedUpdate"); }
    void Update() override {
        calls.push_back(tag + ".Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { calls.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { calls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { calls.push_back(tag + ".OnDestroy"); }
    std::function<void(Probe&)> onUpdate;
};
QUARTET_COMPONENT(Probe, "Tests.Probe", Engine::Component);

int Count(const std::string& c) {
    int n = 0;
    for (auto& s : calls) n += s == c;
    return n;
}
}  // namespace

class LifecycleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        calls.clear();
        Time::SetFixedDeltaTime(0.02f);
    }
};

TEST_F(LifecycleTest, FirstFrameRunsTheLifecycleInOrder) {
    Load(R"({"objects": [{"name": "A", "components": [{"type": "Tests.Probe", "fields": {"tag": "a"}}]}]})");
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    calls.clear();
    runtime->Step(0.02f);  // exactly one fixed step
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, FixedStepsFollowGameTime) {
    GameObject::Create("A")->AddComponent<Probe>();
    calls.clear();
    runtime->Step(0.05f);  // 2 fixed steps, 0.01 s carried over
    EXPECT_EQ(Count("p.FixedUpdate"), 2);
    runtime->Step(0.01f);  // the carry completes a third
    EXPECT_EQ(Count("p.FixedUpdate"), 3);
    Time::SetTimeScale(0);
    runtime->Step(0.1f);
    EXPECT_EQ(Count("p.FixedUpdate"), 3);
    EXPECT_EQ(Count("p.Update"), 3);
    Time::SetTimeScale(1);
}

TEST_F(LifecycleTest, ObjectsMadeDuringUpdateWaitForTheNextPass) {
    auto* a = GameObject::Create("A")->AddComponent<Probe>();
    a->tag = "a";
    Probe* spawned = nullptr;
    a->onUpdate = [&](Probe& self) {
        if (!spawned) {
            spawned = GameObject::Create("B")->AddComponent<Probe>();
            spawned->tag = "b";
        }
        self.onUpdate = nullptr;
    };
    calls.clear();
    runtime->Step(0.001f);
    // b is made inside a.Update: awake and enabled at once (before its tag is set, so they read "p"), started
    // before LateUpdate, but no Update this frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Start", "a.Update", "p.Awake", "p.OnEnable", "b.Start",
                                               "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, DestructionIsDeferredAndHandlesEmptyAfterwards) {
    auto* go = GameObject::Create("A");
    auto* p = go->AddComponent<Probe>();
    Ref<GameObject> goRef(go);
    Ref<Probe> pRef(p);
    Step();
    calls.clear();
    p->onUpdate = [](Probe& self) { Destroy(&self.gameObject()); };
    runtime->Step(0.001f);
    // Destroyed during Update: the rest of the frame still sees it; then OnDisable and OnDestroy, once.
    EXPECT_EQ(calls, (std::vector<std::string>{"p.Update", "p.LateUpdate", "p.OnDisable", "p.OnDestroy"}));
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(pRef);
    EXPECT_EQ(pRef.get(), nullptr);
    Step(2);
    EXPECT_EQ(Count("p.OnDestroy"), 1);
}

TEST_F(LifecycleTest, DeactivationReachesChildrenAndStopsTheirCalls) {
    Load(
        R"({"objects": [{"name": "Root", "id": "root", "components": [{"type": "Tests.Probe", "fields": {"tag": "r"}}],
        "children": [{"name": "Child", "components": [{"type": "Tests.Probe", "fields": {"tag": "c"}}]}]}]})");
    Step();
    GameObject* root = SceneManager::GetActiveScene()->GetRootGameObjects()[0];
    calls.clear();
    root->SetActive(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"r.OnDisable", "c.OnDisable"}));
    EXPECT_FALSE(root->transform().GetChild(0)->gameObject().activeInHierarchy());
    calls.clear();
    Step();
    EXPECT_TRUE(calls.empty());
    root->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"r.OnEnable", "c.OnEnable"}));
    calls.clear();
    runtime->Step(0.001f);
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Update", "c.Update", "r.LateUpdate", "c.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectsAwakeOnlyWhenFirstActivated) {
    Load(R"({"objects": [{"name": "A", "active": false, "components": [{"type": "Tests.Probe"}]}]})");
    EXPECT_TRUE(calls.empty());
    auto* go = SceneManager::GetActiveScene()->GetRootGameObjects()[0];
    Step();
    EXPECT_TRUE(calls.empty());
    go->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentAwakesButGetsNoFrames) {
    auto* go = GameObject::Create("A");
    auto* p = go->AddComponent<Probe>();
    p->SetEnabled(false);
    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.OnDisable"}));
    calls.clear();
    p->SetEnabled(true);
    runtime->Step(0.001f);
    EXPECT_EQ(calls, (std::vector<std::string>{"p.OnEnable", "p.Start", "p.Update", "p.LateUpdate"}));
}

// The world-to-local matrix is kept between moves; it must follow a move of the object or any ancestor.
TEST_F(LifecycleTest, InverseTransformFollowsAncestorMoves) {
    auto* root = GameObject::Create("R");
    auto* mid = GameObject::Create("M", &root->transform());
    mid->transform().SetLocalPosition({1, 0, 0});
    Vec3 p{3, 3, 0};
    Vec3 a = mid->transform().InverseTransformPoint(p);
    EXPECT_NEAR(a.x, 2.0f, 1e-5);
    EXPECT_NEAR(a.y, 3.0f, 1e-5);
    root->transform().SetLocalPosition({0, 1, 0});
    root->transform().SetLocalRotation(Quat::Euler(0, 0, 90));
    EXPECT_NEAR(mid->transform().position().y, 2.0f, 1e-5);  // (0, 2), turned a quarter
    Vec3 b = mid->transform().InverseTransformPoint(p);
    EXPECT_NEAR(b.x, 1.0f, 1e-5);
    EXPECT_NEAR(b.y, -3.0f, 1e-5);
    mid->transform().SetLocalScale({2, 2, 2});
    EXPECT_NEAR(mid->transform().position().y, 2.0f, 1e-5);
    Vec3 c = mid->transform().InverseTransformPoint(p);
    EXPECT_NEAR(c.x, 0.5f, 1e-5);
    EXPECT_NEAR(c.y, -1.5f, 1e-5);
    // Setting a child's world position goes through its parent's inverse.
    auto* leaf = GameObject::Create("L", &mid->transform());
    leaf->transform().SetPosition(p);
    EXPECT_NEAR(leaf->transform().position().x, 3.0f, 1e-5);
    EXPECT_NEAR(leaf->transform().position().y, 3.0f, 1e-5);
}

TEST_F(LifecycleTest, TransformsComposeParentAndChild) {
    auto* parent = GameObject::Create("P");
    auto* child = GameObject::Create("C", &parent->transform());
    parent->transform().SetLocalPosition({1, 2, 0});
    parent->transform().SetLocalRotation(Quat::Euler(0, 0, 90));
    parent->transform().SetLocalScale({2, 2, 2});
    child->transform().SetLocalPosition({1, 0, 0});
    Vec3 w = child->transform().position();
    EXPECT_NEAR(w.x, 1.0f, 1e-5);
    EXPECT_NEAR(w.y, 4.0f, 1e-5);
    Vec3 back = parent->transform().InverseTransformPoint(w);
    EXPECT_NEAR(back.x, 1.0f, 1e-5);
    EXPECT_NEAR(back.y, 0.0f, 1e-5);
    EXPECT_NEAR(child->transform().eulerAngles().z, 90.0f, 1e-3);
    // Re-parenting to the root keeps the world pose.
    child->transform().SetParent(nullptr, true);
    EXPECT_NEAR(child->transform().position().y, 4.0f, 1e-5);
    EXPECT_NEAR(child->transform().localScale().x, 2.0f, 1e-5);
    EXPECT_EQ(child->transform().parent(), nullptr);
}

namespace {
struct CountedService {
    static inline int alive = 0;
    int value = 0;
    CountedService() { ++alive; }
    ~CountedService() { --alive; }
};
}  // namespace

TEST_F(LifecycleTest, ServicesLiveOncePerRuntime) {
    EXPECT_EQ(runtime->FindService<CountedService>(), nullptr);
    runtime->Service<CountedService>().value = 7;
    EXPECT_EQ(runtime->Service<CountedService>().value, 7);
    EXPECT_EQ(CountedService::alive, 1);
    RestartRuntime();
    EXPECT_EQ(CountedService::alive, 0);
    EXPECT_EQ(runtime->Service<CountedService>().value, 0);
}

namespace {
// Makes a probe in LateUpdate, after the frame's last start flush, and destroys it in the same frame.
class LateSpawner : public Component {
public:
    int frames = 0;
    void LateUpdate() override {
        ++frames;
        auto* go = GameObject::Create("Late" + std::to_string(frames));
        go->AddComponent<Probe>();
        Destroy(go);
    }
};
QUARTET_COMPONENT(LateSpawner, "Tests.LateSpawner", Engine::Component);
}  // namespace

TEST_F(LifecycleTest, ComponentMadeAndDestroyedAfterTheLastStartFlushLeavesTheStartQueue) {
    auto* spawner = GameObject::Create("Spawner")->AddComponent<LateSpawner>();
    Step(3);
    EXPECT_EQ(spawner->frames, 3);
    // Each late probe woke and ended, but never started: it was gone before the next flush.
    EXPECT_EQ(Count("p.Awake"), 3);
    EXPECT_EQ(Count("p.OnDestroy"), 3);
    EXPECT_EQ(Count("p.Start"), 0);
}

TEST_F(LifecycleTest, GameTimeAndFixedStepsStayInStepAtAnyFrameTime) {
    // Long frames are cut to the maximum delta; game time never runs ahead of the fixed steps by a step or
    // more, whatever the frame times (the cause of outcomes that changed with the frame rate).
    const float frames[] = {1.0f / 144, 1.0f / 30, 0.5f, 2.0f, 0.001f, 0.0333f, 0.25f, 1.0f / 60};
    double before = Time::timeAsDouble();
    for (int round = 0; round < 20; ++round)
        for (float dt : frames) {
            runtime->Step(dt);
            double gap = Time::timeAsDouble() - Time::fixedTime();
            ASSERT_GE(gap, -1e-4);
            ASSERT_LT(gap, Time::fixedDeltaTime());
            ASSERT_LE(Time::deltaTime(), Time::maximumDeltaTime() + 1e-6f);
        }
    EXPECT_NEAR(Time::timeAsDouble() - before, Time::fixedTime() - before, Time::fixedDeltaTime());
    // A throttled frame of two seconds moves the game by the maximum delta only.
    double t0 = Time::timeAsDouble();
    runtime->Step(2.0f);
    EXPECT_NEAR(Time::timeAsDouble() - t0, Time::maximumDeltaTime(), 1e-6);
}
