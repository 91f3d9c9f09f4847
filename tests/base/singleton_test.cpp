// How services are found: the find-or-create rules, duplicates, and survival across scene loads.
#include <gtest/gtest.h>

#include "base/singleton.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_fixture.h"

using namespace Quorbel::Utilities;
using Engine::LogLevel;

namespace CoreTest {

// Counts constructions outside the service itself, so the total can be read without making an
// instance.
struct Counter {
    int made = 0;
};
Counter counter;

// This is no component and has no scene object. Singleton builds it with the default constructor,
// which does the counting.
struct PlainService {
    PlainService() { ++counter.made; }
    int value = 7;
};

class AutoService : public SingletonPersistentAutoCreate<AutoService> {
public:
    // An override replaces the base's Awake, so the base must be called first; that is where a
    // later copy finds out that it is surplus. The count goes up afterwards for duplicates as
    // well.
    void Awake() override {
        SingletonPersistentAutoCreate::Awake();
        ++awakes;
    }
    // The count is static because it spans instances, including destroyed ones. It also carries
    // over between tests, so a test that compares it sets it to 0 first.
    static inline int awakes = 0;
};

class LocalAutoService : public SingletonComponentAutoCreate<LocalAutoService> {};

class PersistentService : public SingletonPersistent<PersistentService> {
public:
    void Awake() override {
        SingletonPersistent::Awake();
        ++awakes;  // the service's own steps run even on a duplicate
    }
    static inline int awakes = 0;
};

class SceneService : public SingletonComponent<SceneService> {};

}  // namespace CoreTest

// These registered names are what the "type" entries in the scene JSON below refer to. A component
// without one could not be placed by SceneWith.
QUARTET_COMPONENT(CoreTest::AutoService, "CoreTest.AutoService", Engine::Component);
QUARTET_COMPONENT(CoreTest::LocalAutoService, "CoreTest.LocalAutoService", Engine::Component);
QUARTET_COMPONENT(CoreTest::PersistentService, "CoreTest.PersistentService", Engine::Component);
QUARTET_COMPONENT(CoreTest::SceneService, "CoreTest.SceneService", Engine::Component);

namespace {

using CoreTest::AutoService;
using CoreTest::LocalAutoService;
using CoreTest::PersistentService;
using CoreTest::SceneService;

// The one object carries no component, so a service found after loading this scene was created by
// the read itself.
const char* ONE_OBJECT = R"({"objects": [{"name": "Other"}]})";

// Builds scene JSON with one service per root object. A count of 2 gives roots "S0" and "S1", and
// a count of 0 an empty object list.
std::string SceneWith(const std::string& type, int count, bool nested = false) {
    std::string objects;
    for (int i = 0; i < count; ++i) {
        std::string node =
            R"({"name": "S)" + std::to_string(i) + R"(", "components": [{"type": ")" + type + R"("}]})";
        // Each node gets a "Holder" parent of its own, so the service starts as a child and has to
        // leave its parent to become a root.
        if (nested) node = R"({"name": "Holder", "children": [)" + node + "]}";
        // The comma goes in front of every node but the first, which keeps the list valid JSON for
        // any count.
        objects += (i ? "," : "") + node;
    }
    return R"({"objects": [)" + objects + "]}";
}

class SingletonTest : public EngineTest {};

TEST_F(SingletonTest, PlainSingletonIsMadeOnceOnFirstAccess) {
    CoreTest::PlainService* a = Singleton<CoreTest::PlainService>::Instance();
    CoreTest::PlainService* b = Singleton<CoreTest::PlainService>::Instance();
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->value, 7);
    EXPECT_EQ(CoreTest::counter.made, 1);  // nothing else in this program makes one
    RestartRuntime();  // not a scene object: scene loads and engine restarts leave it alone
    EXPECT_EQ(Singleton<CoreTest::PlainService>::Instance(), a);
}

TEST_F(SingletonTest, AutoCreateMakesAPersistentObjectNamedAfterTheTypeWithoutAnErrorLine) {
    Load(ONE_OBJECT);
    Engine::Log::Capture log;
    AutoService* s = AutoService::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->gameObject().name(), "AutoService");
    EXPECT_EQ(s->gameObject().scene(), Engine::SceneManager::PersistentScene());
    EXPECT_TRUE(log.lines().empty());  // the "Don't have" note is informational and silent

    // A load that is not additive replaces what was loaded before. The service outlasts it because
    // it sits in the persistent scene, and the step gives pending removals time to finish.
    Engine::SceneManager::LoadSceneFromJson("Next", ONE_OBJECT, /*additive=*/false);
    Step();
    EXPECT_EQ(AutoService::Instance(), s);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SingletonTest, AutoCreateTakesTheFirstOfSeveralAndReportsItOnce) {
    Load(SceneWith("CoreTest.AutoService", 2));
    auto all = Engine::FindObjectsOfType<AutoService>();
    ASSERT_EQ(all.size(), 2u);
    // The capture opens after the load, so it counts what the two reads log. The second read finds
    // the instance already settled and does not report again, hence one line.
    Engine::Log::Capture log;
    EXPECT_EQ(AutoService::Instance(), all[0]);
    EXPECT_EQ(AutoService::Instance(), all[0]);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::ERROR);
    // The message gives the type with its namespace, unlike the name of an automatically created
    // object, which is plain "AutoService".
    EXPECT_EQ(log.lines()[0].text, "[Quorbel]There is more than one CoreTest.AutoService in the scene.");
    Step();
    EXPECT_EQ(Engine::FindObjectsOfType<AutoService>().size(), 2u);  // the others are left in place
}

TEST_F(SingletonTest, AutoCreateComponentInASceneRegistersOnlyAtFirstReadAndLaterCopiesAreRemoved) {
    AutoService::awakes = 0;
    Load(SceneWith("CoreTest.AutoService", 1));
    AutoService* inScene = Engine::FindObjectOfType<AutoService>();
    ASSERT_NE(inScene, nullptr);
    // Its creation did not fix the instance: destroying it before the first read leaves nothing behind.
    Engine::Destroy(&inScene->gameObject());
    // Destruction is completed by the frame step, so the first copy is gone before the second
    // scene brings its own.
    Step();
    Load(SceneWith("CoreTest.AutoService", 1), "Second");
    AutoService* second = Engine::FindObjectOfType<AutoService>();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(AutoService::Instance(), second);

    // By now the read above has settled on the second copy, so this third one is surplus as soon
    // as it wakes.
    Engine::Scene* third = Load(SceneWith("CoreTest.AutoService", 1), "Third");
    // The three are the copy destroyed unread, the registered one and the surplus one. The surplus
    // copy's Awake runs during the load, before the step that removes it.
    EXPECT_EQ(AutoService::awakes, 3);
    Step();
    // No roots are left, so the copy took its whole object with it and not just the component.
    EXPECT_EQ(third->rootCount(), 0u);
    EXPECT_EQ(AutoService::Instance(), second);
}

TEST_F(SingletonTest, PersistentServiceMovesToTheRootSurvivesLoadsAndWinsOverLaterCopies) {
    PersistentService::awakes = 0;
    // Nested on purpose: the service starts under "Holder", and the null parent checked below
    // shows that registering moved it out.
    Load(SceneWith("CoreTest.PersistentService", 1, /*nested=*/true));
    PersistentService* first = PersistentService::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->transform().parent(), nullptr);
    EXPECT_EQ(first->gameObject().scene(), Engine::SceneManager::PersistentScene());

    Engine::Scene* later =
        Engine::SceneManager::LoadSceneFromJson("Later", SceneWith("CoreTest.PersistentService", 1), false);
    // The duplicate has already run its Awake at this point. Its object is still waiting for the
    // step to remove it, so the root count is read after that.
    EXPECT_EQ(PersistentService::awakes, 2);
    Step();
    EXPECT_EQ(later->rootCount(), 0u);  // the duplicate's whole object is gone
    EXPECT_EQ(PersistentService::Instance(), first);
    EXPECT_EQ(Engine::FindObjectsOfType<PersistentService>().size(), 1u);
}

TEST_F(SingletonTest, SceneServiceDiesWithItsObjectAndANewOneThenRegisters) {
    // Both copies wake during this load. The first registers, the second marks itself for
    // destruction and is gone after the step.
    Engine::Scene* scene = Load(SceneWith("CoreTest.SceneService", 2));
    Step();
    auto all = Engine::FindObjectsOfType<SceneService>();
    ASSERT_EQ(all.size(), 1u);  // the second copy destroyed itself
    EXPECT_EQ(SceneService::Instance(), all[0]);

    Engine::SceneManager::UnloadScene(scene);
    EXPECT_EQ(SceneService::Instance(), nullptr);  // a destroyed object counts as no instance
    Load(SceneWith("CoreTest.SceneService", 1), "Again");
    ASSERT_NE(SceneService::Instance(), nullptr);
    // The scene's name proves that this is the new component and not a leftover of the unloaded
    // one.
    EXPECT_EQ(SceneService::Instance()->gameObject().scene()->name(), "Again");
}

TEST_F(SingletonTest, LocalAutoCreateIsNotKeptAcrossLoadsAndIsMadeAgain) {
    Load(ONE_OBJECT);
    LocalAutoService* first = LocalAutoService::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name(), "LocalAutoService");
    EXPECT_NE(first->gameObject().scene(), Engine::SceneManager::PersistentScene());

    // A copy brought by another scene is removed without taking the instance with it.
    Load(SceneWith("CoreTest.LocalAutoService", 1), "Extra");
    Step();
    EXPECT_EQ(LocalAutoService::Instance(), first);

    // The first instance lives in an ordinary scene and goes away with this load. The next read
    // finds none, since ONE_OBJECT has no service, and makes one in the scene that is now current.
    Engine::SceneManager::LoadSceneFromJson("Next", ONE_OBJECT, false);
    LocalAutoService* second = LocalAutoService::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->gameObject().scene()->name(), "Next");
}

TEST_F(SingletonTest, InstancesFromAFinishedEngineReadAsNone) {
    AutoService* s = AutoService::Instance();
    ASSERT_NE(s, nullptr);
    RestartRuntime();
    Load(ONE_OBJECT);
    // The old pointer must not be used after the restart, not even for a comparison: its object is
    // gone, and a new one may get the same address. The new instance is therefore checked by its
    // name.
    AutoService* again = AutoService::Instance();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->gameObject().name(), "AutoService");
}

}  // namespace
