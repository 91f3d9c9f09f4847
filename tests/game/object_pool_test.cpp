// Pooled copies handed out and back, and the report of an effect that has died out.
#include <gtest/gtest.h>

#include "game/object_pool.h"
#include "game/particle_life_check.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_fixture.h"
#include "platform/render/particle_system.h"

namespace PoolTest {
class Projectile : public Engine::Component {};
}  // namespace PoolTest
QUARTET_COMPONENT(PoolTest::Projectile, "PoolTest.Projectile", Engine::Component);

namespace {

class ObjectPoolTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Load(R"({"objects": [{"name": "Pool", "position": [3, 4, 0], "rotation": 30}]})");
        parent = &Engine::FindObjectsOfType<Engine::Transform>().front()->gameObject().transform();
        shot = Engine::Resources::TemplateFromJson(
            "Test/Shot",
            R"({"name": "Shot", "position": [9, 9, 0], "components": [{"type": "PoolTest.Projectile"}]})");
        plain = Engine::Resources::TemplateFromJson("Test/Plain", R"({"name": "Plain"})");
    }
    Engine::Transform* parent = nullptr;
    Engine::TemplateRef shot, plain;
};

TEST_F(ObjectPoolTest, CopiesAreMadeUpFrontAndGrowOnDemand) {
    ObjectPool pool(shot, 1, parent);
    EXPECT_EQ(pool.IdleCount(), 1u);
    ASSERT_EQ(parent->childCount(), 1u);
    Engine::GameObject* premade = &parent->GetChild(0)->gameObject();
    EXPECT_FALSE(premade->activeSelf());
    EXPECT_EQ(premade->transform().localPosition(), Engine::Vec3(0, 0, 0));  // at the parent's origin
    EXPECT_EQ(premade->transform().localRotation(), Engine::Quat::Identity());

    Engine::GameObject* a = pool.Get();
    EXPECT_EQ(a, premade);
    EXPECT_FALSE(a->activeSelf());  // the caller activates it
    Engine::GameObject* b = pool.Get();
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, a);
    EXPECT_EQ(pool.ActiveCount(), 2u);
    a->SetActive(true);
    pool.Deactive(a);
    pool.Deactive(b);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(pool.IdleCount(), 2u);
    EXPECT_EQ(pool.ActiveCount(), 0u);

    // Handing back an idle copy again does not list it twice, so it cannot be handed out twice.
    pool.Deactive(b);
    EXPECT_EQ(pool.IdleCount(), 2u);
    Engine::GameObject* c = pool.Get();
    Engine::GameObject* d = pool.Get();
    EXPECT_NE(c, d);
}

TEST_F(ObjectPoolTest, ADestroyedIdleCopyIsReplacedAndComponentGetsHandBackMisfits) {
    ObjectPool pool(shot, 2, parent);
    Engine::GameObject* top = pool.Get();
    pool.Deactive(top);
    Engine::Destroy(top);
    Step();
    Engine::GameObject* fresh = pool.Get();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh->GetComponent<PoolTest::Projectile>(), nullptr);
    EXPECT_NE(pool.Get<PoolTest::Projectile>(), nullptr);

    ObjectPool plainPool(plain, 1, parent);
    EXPECT_EQ(plainPool.Get<PoolTest::Projectile>(), nullptr);
    EXPECT_EQ(plainPool.IdleCount(), 1u);  // the copy went back
    EXPECT_EQ(plainPool.ActiveCount(), 0u);
}

TEST_F(ObjectPoolTest, CleanUpKeepsThePoolSizeAndClearAllDestroysEverything) {
    ObjectPool pool(shot, 2, parent);
    std::vector<Engine::GameObject*> out;
    for (int i = 0; i < 5; ++i) out.push_back(pool.Get());
    pool.CleanUpObjects();
    Step();
    EXPECT_EQ(pool.IdleCount(), 2u);
    EXPECT_EQ(pool.ActiveCount(), 0u);
    EXPECT_EQ(parent->childCount(), 2u);
    // From the last handed out to the first: the last two are kept.
    EXPECT_EQ(pool.Get(), out[3]);
    EXPECT_EQ(pool.Get(), out[4]);

    ObjectPool single(shot, 0, parent);
    single.Get();
    size_t before = parent->childCount();
    single.ClearAll();
    Step();
    EXPECT_EQ(parent->childCount(), before - 1);
    EXPECT_EQ(single.IdleCount() + single.ActiveCount(), 0u);
    pool.ClearAll();
    Step();
    EXPECT_EQ(parent->childCount(), 0u);
}

// A scripted effect: alive until told otherwise.
struct FakeEffect : IParticleEffect {
    bool* alive;
    int* plays;
    explicit FakeEffect(bool* a, int* p) : alive(a), plays(p) {}
    void Play() override {
        ++*plays;
        *alive = true;
    }
    void Stop() override {}
    bool IsPlaying() const override { return *alive; }
    bool IsAlive() const override { return *alive; }
};

TEST_F(ObjectPoolTest, LifeCheckReportsOncePerCallbackWhenTheEffectDies) {
    auto* go = Engine::GameObject::Create("Fx");
    auto* check = go->AddComponent<ParticleLifeCheck>();
    bool alive = false;
    int plays = 0;
    check->SetEffect(std::make_unique<FakeEffect>(&alive, &plays));
    int reports = 0;
    Engine::GameObject* reported = nullptr;
    check->ItemStoppedCallback = [&](Engine::GameObject& g) {
        ++reports;
        reported = &g;
    };
    Step(2);
    EXPECT_EQ(reports, 0);  // not checked before a Play or Stop
    check->Play();
    EXPECT_EQ(plays, 1);
    Step(3);
    EXPECT_EQ(reports, 0);
    alive = false;
    Step();
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(reported, go);
    Step(3);
    EXPECT_EQ(reports, 1);  // silent until a new callback is set
    check->ItemStoppedCallback = [&](Engine::GameObject&) { ++reports; };
    Step();
    EXPECT_EQ(reports, 2);  // set after the effect died: fires on the next frame
}

TEST_F(ObjectPoolTest, LifeCheckFollowsARealParticleSystemWithItsChildren) {
    auto fx = Engine::Resources::TemplateFromJson("Test/Burst", R"({"name": "Burst", "components": [
        {"type": "Engine.ParticleSystem", "fields": {"duration": 0.2, "playOnAwake": false, "rateOverTime": 20,
                                                       "startLifetime": [0.1, 0.1]}},
        {"type": "ParticleLifeCheck"}],
      "children": [{"name": "Smoke", "components": [
        {"type": "Engine.ParticleSystem", "fields": {"duration": 1.0, "playOnAwake": false, "rateOverTime": 20,
                                                       "startLifetime": [0.5, 0.5]}}]}]})");
    Engine::GameObject* go = Engine::Instantiate(fx);
    ASSERT_NE(go, nullptr);
    auto* check = go->GetComponent<ParticleLifeCheck>();
    ASSERT_TRUE(check->pSystem);  // taken from its own object
    float stoppedAt = -1;
    check->ItemStoppedCallback = [&](Engine::GameObject&) { stoppedAt = Engine::Time::time(); };
    check->Play();
    EXPECT_TRUE(check->IsPlaying());
    runtime->RunUntil([&] { return stoppedAt >= 0; }, 300);
    // The child emits for 1 s and its particles live 0.5 s more; the parent alone would be done at 0.3 s.
    EXPECT_GT(stoppedAt, 1.0f);
    EXPECT_LT(stoppedAt, 2.0f);
}

}  // namespace
