/*
 * Runs the singleton bases through a live engine and checks who ends up as the instance when
 * services are created on demand, placed twice or destroyed. Small local service types stand for
 * the variants, and scene JSON or AddComponent brings them to life. Removal of a surplus or
 * destroyed object takes effect at a frame step, so the tests step before they count. The last
 * test leaves singletons aside and checks the preference guard and its log lines, which pass
 * through the same shared Logger.
 */
#include <gtest/gtest.h>

#include "core/offline_data.h"
#include "core/singleton.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/engine_fixture.h"

using namespace Engine;
using namespace Quorbel;
using namespace Quorbel::Utilities;

namespace {
class AutoService : public SingletonPersistentAutoCreate<AutoService> {};
class SelfService : public SingletonPersistent<SelfService> {
public:
    int awakes = 0;
    // The base call does the registering and must stay, because this override replaces it.
    void Awake() override {
        SingletonPersistent::Awake();
        ++awakes;
    }
};
class SceneService : public SingletonComponent<SceneService> {};
// A plain class, not a component: it needs no registration with the engine, and Singleton can make
// it without a scene.
class PlainService {
public:
    int value = 0;
};
}  // namespace
// The macros stand outside the unnamed namespace but can still see its types. The strings are the
// names the scene JSON below uses.
QUARTET_COMPONENT(AutoService, "Tests.AutoService", Engine::Component);
QUARTET_COMPONENT(SelfService, "Tests.SelfService", Engine::Component);
QUARTET_COMPONENT(SceneService, "Tests.SceneService", Engine::Component);

class SingletonTest : public EngineTest {};

TEST_F(SingletonTest, AutoCreatedServiceIsMadeOnceAndSurvivesSceneLoads) {
    // Opened before the first read, so that creating the service and both later scene loads are
    // covered by the error count at the end.
    Log::Capture cap;
    AutoService* a = AutoService::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->gameObject().name(), "AutoService");
    EXPECT_EQ(a->gameObject().scene(), SceneManager::PersistentScene());
    EXPECT_EQ(AutoService::Instance(), a);
    Load(R"({"objects": [{"name": "X"}]})", "Other");
    SceneManager::LoadSceneFromJson("Next", R"({"objects": []})", /*additive=*/false);
    Step();
    EXPECT_EQ(AutoService::Instance(), a);
    EXPECT_EQ(cap.Count("", LogLevel::ERROR), 0);
}

TEST_F(SingletonTest, TwoPlacedAutoServicesGiveOneErrorAndTheFirstWins) {
    Load(R"({"objects": [{"name": "First", "components": [{"type": "Tests.AutoService"}]},
                         {"name": "Second", "components": [{"type": "Tests.AutoService"}]}]})");
    // Two reads follow but one error is expected: the first read settles on an instance, and the
    // second returns it without searching again.
    Log::Capture cap;
    AutoService* a = AutoService::Instance();
    EXPECT_EQ(a->gameObject().name(), "First");
    AutoService::Instance();
    EXPECT_EQ(cap.Count("[Quorbel]There is more than one AutoService in the scene.", LogLevel::ERROR), 1);
    Step();
    EXPECT_EQ(FindObjectsOfType<AutoService>().size(), 2u);  // the others are left alone
}

TEST_F(SingletonTest, ASecondSelfRegisteringServiceIsDestroyedAndTheFirstStays) {
    Load(R"({"objects": [{"name": "Manager", "components": [{"type": "Tests.SelfService"}]}]})", "Boot");
    SelfService* first = SelfService::Instance();
    ASSERT_NE(first, nullptr);
    Load(R"({"objects": [{"name": "Manager2", "components": [{"type": "Tests.SelfService"}]}]})", "Level");
    // The duplicate still ran its own creation steps; its object goes at the end of the frame.
    EXPECT_EQ(FindObjectsOfType<SelfService>(true).size(), 2u);
    // The surplus object leaves at this step, which is why the count drops from 2 to 1 between the
    // two checks.
    Step();
    EXPECT_EQ(FindObjectsOfType<SelfService>(true).size(), 1u);
    EXPECT_EQ(SelfService::Instance(), first);
    // The service was placed in "Boot", so being found in the persistent scene shows that
    // registering moved its object there.
    EXPECT_EQ(first->gameObject().scene(), SceneManager::PersistentScene());
}

TEST_F(SingletonTest, ASceneServiceCountsAsAbsentOnceDestroyedAndANewOneRegisters) {
    GameObject* go = GameObject::Create("S");
    // The instance is readable on the next line without a frame step, so a component added from
    // code registers during AddComponent.
    go->AddComponent<SceneService>();
    EXPECT_NE(SceneService::Instance(), nullptr);
    Destroy(go);
    Step();
    EXPECT_EQ(SceneService::Instance(), nullptr);
    // Registering works again because the destroyed instance counts as absent; a stale one would
    // have made this component the duplicate.
    SceneService* again = GameObject::Create("S2")->AddComponent<SceneService>();
    EXPECT_EQ(SceneService::Instance(), again);
    EXPECT_EQ(Singleton<PlainService>::Instance(), Singleton<PlainService>::Instance());
}

TEST_F(SingletonTest, OfflineDataGuardsKeysAndStoresBooleansAsIntegers) {
    Log::Capture cap;
    OfflineData::SetString("", "x");
    EXPECT_TRUE(cap.Contains("[Quorbel]QuorbelOfflineData - SetString: Key can't null"));
    Logger::SetUserIdSource([] { return std::string("u-42"); });
    OfflineData::SetFloat("", 1);
    EXPECT_TRUE(cap.Contains("[Quorbel][u-42]QuorbelOfflineData - SetFloat: Key can't null"));
    // This fixture has no teardown of its own for the logger, so the id is removed here, before it
    // can reach the lines of later tests.
    Logger::SetUserIdSource(nullptr);
    // Stored through SetInt because SetBool writes 0 or 1. The 2 reads as false although the
    // default is true, while the absent key below does give its default.
    OfflineData::SetInt("flag", 2);
    EXPECT_FALSE(OfflineData::GetBool("flag", true));
    EXPECT_TRUE(OfflineData::GetBool("absent", true));
    OfflineData::SetBool("flag", true);
    EXPECT_EQ(OfflineData::GetInt("flag"), 1);
    EXPECT_EQ(OfflineData::GetString("", "d"), "d");
    OfflineData::ClearKey("flag");
    EXPECT_FALSE(OfflineData::ContainsKey("flag"));
    Logger::Info("nothing");
    Logger::Warning("nothing");
    EXPECT_FALSE(cap.Contains("nothing"));
}
