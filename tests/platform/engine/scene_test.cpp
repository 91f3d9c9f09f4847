/*
 * Turns scenes and templates written as JSON into live objects, then searches, changes and steps
 * the resulting tree and checks what comes out. Two small components, registered under type names,
 * play the part of game code: the JSON names them, the loader fills their fields through
 * Serialize, and the tests read the values back. Load makes a scene and Step advances the shared
 * runtime, so destruction, asynchronous loading and hooks are checked after a Step. The last tests
 * compare the kept and the fresh search by type, and pin down when changes to the hook list take
 * effect.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "engine_fixture.h"

using namespace Engine;

namespace {
class Mover : public Component {
public:
    float speed = 1;
    Vec3 dir{1, 0, 0};
    Color tint = Color::White();
    int mode = 0;
    enum class KIND { SLOW = 0, FAST = 1 } kind = KIND::SLOW;
    std::vector<int> steps;
    Ref<GameObject> target;
    Ref<Mover> buddy;
    Ref<Transform> pivot;
    TemplateRef spawn;
    EventBinding onDone;
    int pings = 0;
    std::string lastPing;
    // Binds each JSON field name to a member. A value of the wrong type leaves the member at its
    // initializer, which is why the bad input test still expects a speed of 1.
    void Serialize(Fields& f) override {
        f("speed", speed);
        f("dir", dir);
        f("tint", tint);
        f.Enum("kind", kind, {{"SLOW", KIND::SLOW}, {"FAST", KIND::FAST}});
        f("steps", steps);
        f("target", target);
        f("buddy", buddy);
        f("pivot", pivot);
        f("spawn", spawn);
        f("onDone", onDone);
    }
    // Called through the event binding with the "arg" of the JSON. The count shows that it ran
    // exactly once, the string that the argument arrived.
    void Ping(std::string s) {
        ++pings;
        lastPing = s;
    }
};
QUARTET_COMPONENT(Mover, "Tests.Mover", Engine::Component);
QUARTET_METHOD(Mover, "Ping", &Mover::Ping);

// Adds nothing of its own. It exists so that lookups, references and event bindings made for Mover
// can be tried on a derived type.
class FastMover : public Mover {};
QUARTET_COMPONENT(FastMover, "Tests.FastMover", Mover);
}  // namespace

class SceneTest : public EngineTest {};

TEST_F(SceneTest, FieldsReferencesAndEventsLoadFromJson) {
    // A refers to "b" before b appears in the array, so references cannot be resolved while A
    // itself is being read. "b/Pivot" is an id followed by the name of a child.
    Scene* s = Load(R"({"objects": [
      {"name": "A", "id": "a", "position": [1, 2], "rotation": 90, "components": [{"type": "Tests.Mover", "fields": {
         "speed": 2.5, "dir": [0, 1, 0], "tint": "#FF000080", "kind": "FAST", "steps": [3, 1, 2],
         "target": "b", "buddy": {"ref": "b", "component": "Tests.FastMover"}, "pivot": "b/Pivot",
         "onDone": [{"target": "b", "component": "Tests.Mover", "method": "Ping", "arg": "hi"}]}}]},
      {"name": "B", "id": "b", "components": [{"type": "Tests.FastMover"}],
       "children": [{"name": "Pivot"}]}
    ]})");
    ASSERT_NE(s, nullptr);
    auto roots = s->GetRootGameObjects();
    ASSERT_EQ(roots.size(), 2u);
    Mover* m = roots[0]->GetComponent<Mover>();
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->speed, 2.5f);
    EXPECT_EQ(m->dir, Vec3(0, 1, 0));
    // The last two hex digits are the alpha: 80 is 128, so about 0.502.
    EXPECT_NEAR(m->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(m->kind, Mover::KIND::FAST);
    EXPECT_EQ(m->steps, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(m->target.get(), roots[1]);
    EXPECT_EQ(m->buddy.get(), roots[1]->GetComponent<FastMover>());
    EXPECT_EQ(m->pivot.get(), roots[1]->transform().Find("Pivot"));
    EXPECT_NEAR(roots[0]->transform().eulerAngles().z, 90, 1e-3);
    m->onDone.Invoke();
    // The method was registered on the base type and is found on the derived one.
    EXPECT_EQ(roots[1]->GetComponent<FastMover>()->pings, 1);
    EXPECT_EQ(roots[1]->GetComponent<FastMover>()->lastPing, "hi");
}

TEST_F(SceneTest, BadInputIsReportedWithFileAndPathAndLoadsTheRest) {
    // The capture has to be in place before Load, because the messages are written while loading.
    Log::Capture cap;
    // The unknown type at index 0 is skipped, yet the Mover after it is still reported as
    // components/1: paths count positions in the JSON, not the components that were made.
    Scene* s = Load(R"({"objects": [
      {"name": "A", "components": [{"type": "Tests.Nope"}, {"type": "Tests.Mover", "fields": {"speed": "fast",
         "target": "missing"}}]}
    ]})",
                    "Broken");
    ASSERT_NE(s, nullptr);
    GameObject* a = s->GetRootGameObjects()[0];
    ASSERT_NE(a->GetComponent<Mover>(), nullptr);
    EXPECT_FLOAT_EQ(a->GetComponent<Mover>()->speed, 1.0f);
    EXPECT_TRUE(
        cap.Contains("Scenes/Broken.json: /objects/0/components/0: unknown component type 'Tests.Nope'"));
    EXPECT_TRUE(cap.Contains("Scenes/Broken.json: /objects/0/components/1/fields/speed: expected a number"));
    // An unresolved reference is a warning, given once, and leaves the reference empty.
    EXPECT_EQ(cap.Count("no object with id 'missing'", LogLevel::WARNING), 1);
    EXPECT_FALSE(a->GetComponent<Mover>()->target);

    // Text that breaks off is not JSON at all, so there is no rest to load and the result is null.
    EXPECT_EQ(Load("{\"objects\": [ {\"name\": ", "Torn"), nullptr);
    EXPECT_TRUE(cap.Contains("Torn: "));
}

TEST_F(SceneTest, TemplatesNestWithOverridesAndReferencesIntoThem) {
    Resources::TemplateFromJson("Test/Wheel", R"({"name": "Wheel", "id": "w", "components": [
        {"type": "Tests.Mover", "fields": {"speed": 3, "target": "w/Hub"}}], "children": [{"name": "Hub"}]})");
    // Overrides are keyed by component type and apply to one instance: Back gets speed 7, while
    // Front keeps the 3 of the Wheel template.
    Resources::TemplateFromJson("Test/Cart", R"({"name": "Cart", "children": [
        {"template": "Test/Wheel", "name": "Front", "position": [1, 0]},
        {"template": "Test/Wheel", "name": "Back", "position": [-1, 0], "overrides": {"Tests.Mover": {"speed": 7}}}]})");
    auto* parent = GameObject::Create("Parent");
    GameObject* cart = Instantiate(Resources::LoadTemplate("Test/Cart"), &parent->transform());
    ASSERT_NE(cart, nullptr);
    EXPECT_EQ(cart->transform().parent(), &parent->transform());
    Mover* front = cart->transform().Find("Front")->gameObject().GetComponent<Mover>();
    Mover* back = cart->transform().Find("Back")->gameObject().GetComponent<Mover>();
    EXPECT_FLOAT_EQ(front->speed, 3);
    EXPECT_FLOAT_EQ(back->speed, 7);
    // Each instance's internal reference points into that instance.
    EXPECT_EQ(front->target.get(), &cart->transform().Find("Front/Hub")->gameObject());
    EXPECT_EQ(back->target.get(), &cart->transform().Find("Back/Hub")->gameObject());

    Log::Capture cap;
    // Expanding this template without a check would never end. The nested use is reported, and the
    // outer object is still made.
    Resources::TemplateFromJson("Test/Loop", R"({"name": "L", "children": [{"template": "Test/Loop"}]})");
    GameObject* loop = Instantiate(Resources::LoadTemplate("Test/Loop"));
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(cap.Contains("contains itself"));
}

TEST_F(SceneTest, AsyncLoadHoldsActivationAndUnloadsByPosition) {
    namespace fs = std::filesystem;
    fs::path assets = dataDir / "assets";
    fs::create_directories(assets / "Scenes");
    std::ofstream(assets / "Scenes" / "Level.json")
        << R"({"objects": [{"name": "L", "components": [{"type": "Tests.Mover"}]}]})";
    // The position in this list is the build index, so Level is expected to have 1.
    std::ofstream(assets / "Scenes" / "build.json") << R"({"scenes": ["Boot", "Level"]})";
    // Destroy the old runtime first. Assigning the new one directly would construct it while the
    // old one was still alive.
    runtime.reset();
    RuntimeOptions o;
    o.assetsPath = assets.string();
    o.persistentDataPath = (dataDir / "data").string();
    runtime = std::make_unique<Runtime>(o);

    SceneManager::CreateScene("Boot");
    auto op = SceneManager::LoadSceneAsync("Level");
    // While activation is held, progress stops at 0.9 however many frames pass, and none of the
    // scene's objects can be found.
    op->allowSceneActivation = false;
    bool completed = false;
    op->completed = [&](AsyncOperation&) { completed = true; };
    Step(5);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_TRUE(FindObjectsOfType<Mover>().empty());
    op->allowSceneActivation = true;
    Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(completed);
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(op->scene()->buildIndex(), 1);
    EXPECT_EQ(FindObjectsOfType<Mover>().size(), 1u);

    // Level was loaded after Boot, so it sits at position 1. Its Mover goes with it and one scene
    // remains.
    auto un = SceneManager::UnloadSceneAsync(1);
    Step();
    EXPECT_TRUE(un->isDone());
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_TRUE(FindObjectsOfType<Mover>().empty());

    // A scene that does not exist still finishes its operation, marked as failed, so code waiting
    // for isDone does not wait forever.
    auto missing = SceneManager::LoadSceneAsync("Nowhere");
    Step();
    EXPECT_TRUE(missing->isDone());
    EXPECT_TRUE(missing->failed());
}

TEST_F(SceneTest, FindObjectsOfTypeFollowsHierarchyOrderAndActivity) {
    // The speeds serve as labels numbered in depth-first order: A is 1, the inactive A1 is 2, the
    // derived A2 is 3 and the disabled B is 4.
    Load(R"({"objects": [
      {"name": "A", "components": [{"type": "Tests.Mover", "fields": {"speed": 1}}],
       "children": [{"name": "A1", "active": false, "components": [{"type": "Tests.Mover", "fields": {"speed": 2}}]},
                    {"name": "A2", "components": [{"type": "Tests.FastMover", "fields": {"speed": 3}}]}]},
      {"name": "B", "components": [{"type": "Tests.Mover", "enabled": false, "fields": {"speed": 4}}]}
    ]})");
    auto speeds = [](const std::vector<Mover*>& v) {
        std::vector<float> s;
        for (auto* m : v) s.push_back(m->speed);
        return s;
    };
    // By default both the inactive object and the disabled component are left out. Passing true
    // brings them back in their places.
    EXPECT_EQ(speeds(FindObjectsOfType<Mover>()), (std::vector<float>{1, 3}));
    EXPECT_EQ(speeds(FindObjectsOfType<Mover>(true)), (std::vector<float>{1, 2, 3, 4}));
    GameObject* keep = GameObject::Create("Keep");
    keep->AddComponent<Mover>()->speed = 9;
    // This moves the object to the persistent scene, whose objects are found after those of the
    // loaded scene.
    DontDestroyOnLoad(keep);
    EXPECT_EQ(speeds(FindObjectsOfType<Mover>()).back(), 9);
    EXPECT_EQ(keep->scene(), SceneManager::PersistentScene());
}

// The kept list of ObjectsOfType must be what a fresh search finds after every kind of change to the tree,
// or a lookup such as the main camera would act on a stale or destroyed object.
TEST_F(SceneTest, ObjectsOfTypeFollowsEveryChangeOfTheTree) {
    Load(R"({"objects": [
      {"name": "A", "components": [{"type": "Tests.Mover", "fields": {"speed": 1}}],
       "children": [{"name": "A1", "components": [{"type": "Tests.Mover", "fields": {"speed": 2}}]}]},
      {"name": "B", "components": [{"type": "Tests.Mover", "fields": {"speed": 3}}]}
    ]})");
    GameObject* a = SceneManager::GetActiveScene()->GetRoot(0);
    GameObject* b = SceneManager::GetActiveScene()->GetRoot(1);
    GameObject* a1 = &a->transform().GetChild(0)->gameObject();
    Mover* late = nullptr;
    // The order of the entries matters, since each change works on the tree the previous ones
    // left: the added component is destroyed later, and b must be under a before a is destroyed.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"nothing", [] {}},
        {"an object deactivated", [&] { a->SetActive(false); }},
        {"and activated again", [&] { a->SetActive(true); }},
        {"a component disabled", [&] { b->GetComponent<Mover>()->SetEnabled(false); }},
        {"and enabled again", [&] { b->GetComponent<Mover>()->SetEnabled(true); }},
        {"a component added", [&] { late = a1->AddComponent<Mover>(); }},
        {"an object reparented", [&] { b->transform().SetParent(&a->transform()); }},
        {"a sibling moved first", [&] { b->transform().SetSiblingIndex(0); }},
        {"an object made", [&] { GameObject::Create("C")->AddComponent<Mover>()->speed = 7; }},
        {"a component destroyed",
         [&] {
             // Step lets the destruction be carried out before the two lists are compared.
             Destroy(late);
             Step();
         }},
        {"an object destroyed",
         [&] {
             Destroy(a);
             Step();
         }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        (void)ObjectsOfType<Mover>();  // kept from before the change
        change();
        // Comparing whole vectors checks the order as well as the members, which the reparenting
        // and sibling moves depend on.
        EXPECT_EQ(ObjectsOfType<Mover>(), FindObjectsOfType<Mover>());
    }
    EXPECT_EQ(ObjectsOfType<Mover>().size(), 1u);  // only C is left, with A went B
}

// Hooks are walked in place: one added during a walk runs from the next run of its phase, one removed
// during a walk (even the one running) is not called again, and the others keep their order.
TEST_F(SceneTest, HooksAddedOrRemovedWhileTheyRunWaitForTheEndOfTheWalk) {
    std::string log;
    int second = 0, added = 0;
    // Adds the "n" hook once only: the guard relies on AddHook returning a non-zero id.
    runtime->AddHook(Phase::LATE_UPDATE, [&](float) {
        log += "a";
        if (!added)
            added = runtime->AddHook(
                Phase::LATE_UPDATE, [&](float) { log += "n"; }, -1);
    });
    // The lambda captures the id by reference because it is known only after AddHook returns,
    // before the first Step runs the hook.
    second = runtime->AddHook(
        Phase::LATE_UPDATE,
        [&](float) {
            log += "b";
            runtime->RemoveHook(second);
        },
        1);
    runtime->AddHook(
        Phase::LATE_UPDATE, [&](float) { log += "c"; }, 2);
    // Order -1 would put "n" before "a", but it was added during this walk and must wait. "b"
    // removes itself, and "c" after it must not be skipped.
    Step();
    EXPECT_EQ(log, "abc");
    log.clear();
    Step();
    EXPECT_EQ(log, "nac");  // the added hook by its order, the removed one gone
    runtime->RemoveHook(added);
    log.clear();
    Step();
    EXPECT_EQ(log, "ac");
}
