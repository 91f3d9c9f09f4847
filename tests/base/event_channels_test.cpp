// Channels, their listeners and dispatchers as scene data uses them, and the in-code notifications.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/event_channels.h"
#include "base/event_listener.h"
#include "game/physic2d_dispatcher.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_fixture.h"
#include "platform/physics2d/collider2d.h"

namespace ChannelTest {
// A scene component that records what the calls bound in data hand it.
class Sink : public Engine::Component {
public:
    // The three methods append to one list, so a test can check the order of calls across them as
    // well as their arguments.
    std::vector<std::string> got;
    void GotInt(int v) { got.push_back("int:" + std::to_string(v)); }
    void GotFloat(float v) { got.push_back("float:" + std::to_string(v)); }
    void GotNothing() { got.push_back("nothing"); }
};
}  // namespace ChannelTest

// Registers the component and its methods under text names. The scene data below refers to them by
// these names alone, so a changed string here has to be changed there too.
QUARTET_COMPONENT(ChannelTest::Sink, "ChannelTest.Sink", Engine::Component);
QUARTET_METHOD(ChannelTest::Sink, "GotInt", &ChannelTest::Sink::GotInt);
QUARTET_METHOD(ChannelTest::Sink, "GotFloat", &ChannelTest::Sink::GotFloat);
QUARTET_METHOD(ChannelTest::Sink, "GotNothing", &ChannelTest::Sink::GotNothing);

namespace {

using ChannelTest::Sink;

// Adds two helpers to the engine fixture: one makes event channels as assets, the other finds
// objects that a test has loaded from scene data.
class EventChannelTest : public EngineTest {
protected:
    template <class T>
    T* Asset(const std::string& name, const std::string& type) {
        // The JSON holds nothing but the type; the asset's name is what scene data uses to refer
        // to the channel. The cast gives null if the loaded asset is of another type.
        return dynamic_cast<T*>(Engine::Assets::LoadFromJson(name, R"({"type": ")" + type + R"("})"));
    }
    // Looks at the root objects of the scenes and returns the first with this name, without
    // searching children. Callers here use the result directly, so the name has to exist in the
    // loaded data.
    Engine::GameObject* Find(const std::string& name) {
        for (auto* s : runtime->scenes().AllScenes())
            for (auto* g : s->GetRootGameObjects())
                if (g->name() == name) return g;
        return nullptr;
    }
};

TEST_F(EventChannelTest, ListenersInSceneDataForwardThePayloadToTheirBoundCalls) {
    // The channel is loaded before the scene, whose listener refers to it by name.
    IntEvent* coins = Asset<IntEvent>("Coins", "IntEvent");
    ASSERT_NE(coins, nullptr);
    // The first bound call is marked dynamic and receives the raised value; the second has no
    // argument, so the value is not passed on. The order in the list is the order of the calls.
    Load(R"({"objects": [
      {"name": "Sink", "id": "sink", "components": [{"type": "ChannelTest.Sink"}]},
      {"name": "Hear", "components": [{"type": "IntEventListener", "fields": {"Event": "Coins", "Response": [
        {"target": "sink", "component": "ChannelTest.Sink", "method": "GotInt", "dynamic": true},
        {"target": "sink", "component": "ChannelTest.Sink", "method": "GotNothing"}]}}]}
    ]})");
    Sink* sink = Find("Sink")->GetComponent<Sink>();
    coins->Raise(100);
    EXPECT_EQ(sink->got, (std::vector<std::string>{"int:100", "nothing"}));

    // A disabled listener is off the channel; enabling it twice still lists it once.
    auto* listener = Find("Hear")->GetComponent<IntEventListener>();
    listener->SetEnabled(false);
    coins->Raise(1);
    EXPECT_EQ(sink->got.size(), 2u);
    listener->SetEnabled(true);
    // Enabling has already registered the listener, so this is a second registration of the same
    // one. It must have no effect, or the raise of 7 would be heard twice.
    coins->RegisterListener(listener);
    sink->got.clear();
    coins->Raise(7);
    EXPECT_EQ(sink->got, (std::vector<std::string>{"int:7", "nothing"}));

    // Destroying the listener's object takes it off the channel.
    Engine::Destroy(Find("Hear"));
    // Destruction takes effect at the end of the frame, so the channel's list is checked after a
    // step.
    Step();
    EXPECT_TRUE(coins->Listeners().empty());
}

TEST_F(EventChannelTest, ListenersMayLeaveDuringARaiseWithoutOthersBeingSkippedOrCalledTwice) {
    // One arrangement of who leaves during a raise and the listeners that should hear it, in
    // calling order.
    struct Case {
        const char* name;
        int leaver;  // which listener unregisters during its own call
        int victim;  // whom it unregisters (-1: itself)
        std::vector<int> called;
    };
    // Listeners 0..3; the raise walks from the last registered (3) to the first (0).
    const Case cases[] = {
        {"itself", 2, -1, {3, 2, 1, 0}},
        {"one already called", 1, 3, {3, 2, 1, 0}},
        {"one not yet called", 2, 0, {3, 2, 1}},
        {"the first called, itself", 3, -1, {3, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        // The case name goes into the asset name, so each case loads its own channel and does not
        // meet the listeners of an earlier one.
        std::string assetName = c.name;
        assetName += " flag";
        BoolEvent* channel = Asset<BoolEvent>(assetName, "BoolEvent");
        std::vector<BoolEventListener*> ls;
        std::vector<int> called;
        for (const char* name : {"L0", "L1", "L2", "L3"}) {
            auto* go = Engine::GameObject::Create(name);
            auto* l = go->AddComponent<BoolEventListener>();
            // The component exists before its channel is set, so the listener is also registered
            // by hand.
            l->Event = channel;
            channel->RegisterListener(l);
            ls.push_back(l);
        }
        for (int i = 0; i < 4; ++i)
            ls[i]->response.AddListener([&, i](const bool&) {
                // Recorded before anybody leaves, so a listener that removes itself still counts
                // as called in this raise.
                called.push_back(i);
                // Disabling a listener takes it off its channel, here while the channel is still
                // walking its list.
                if (i == c.leaver) ls[c.victim < 0 ? i : c.victim]->SetEnabled(false);
            });
        channel->Raise(true);
        EXPECT_EQ(called, c.called) << c.name;
        called.clear();
        channel->Raise(true);
        EXPECT_EQ(called.size(), 3u) << c.name;  // the one that left stays out
    }
}

TEST_F(EventChannelTest, ListenersRegisteredDuringARaiseWaitForTheNextOne) {
    StringEvent* channel = Asset<StringEvent>("Msg", "StringEvent");
    auto* first = Engine::GameObject::Create("A")->AddComponent<StringEventListener>();
    // It knows its channel but is not registered yet; the first listener does that from inside its
    // own call.
    auto* late = Engine::GameObject::Create("B")->AddComponent<StringEventListener>();
    late->Event = channel;
    std::vector<std::string> heard;
    first->response.AddListener([&](const std::string& s) {
        heard.push_back("first:" + s);
        channel->RegisterListener(late);
    });
    late->response.AddListener([&](const std::string& s) { heard.push_back("late:" + s); });
    channel->RegisterListener(first);
    channel->Raise("a");
    EXPECT_EQ(heard, (std::vector<std::string>{"first:a"}));
    channel->Raise("b");
    // By the second raise late is registered after first, and the walk starts with the last
    // registered, so it is heard first. The repeated registration during this raise adds no second
    // entry.
    EXPECT_EQ(heard, (std::vector<std::string>{"first:a", "late:b", "first:b"}));
}

TEST_F(EventChannelTest, DispatchersRaiseTheirChannelFromBoundCallsAndDoNothingWithout) {
    // These channels have to exist under the names that the scene data below gives to its
    // listeners and dispatchers.
    Asset<FloatEvent>("Volume", "FloatEvent");
    Asset<BasicEvent>("Ping", "BasicEvent");
    Asset<VectorEvent>("Spot", "VectorEvent");
    Load(R"({"objects": [
      {"name": "Sink", "id": "sink", "components": [{"type": "ChannelTest.Sink"}]},
      {"name": "Hear", "components": [
        {"type": "FloatEventListener", "fields": {"Event": "Volume", "Response": [
          {"target": "sink", "component": "ChannelTest.Sink", "method": "GotFloat", "dynamic": true}]}},
        {"type": "BasicEventListener", "fields": {"Event": "Ping", "Response": [
          {"target": "sink", "component": "ChannelTest.Sink", "method": "GotNothing"}]}},
        {"type": "VectorEventListener", "fields": {"Event": "Spot"}}]},
      {"name": "Send", "id": "send", "components": [
        {"type": "FloatEventDispatcher", "fields": {"RaiseEvent": "Volume"}},
        {"type": "BasicEventDispatcher", "fields": {"RaiseEvent": "Ping"}},
        {"type": "VectorEventDispatcher", "fields": {"RaiseEvent": "Spot"}}]},
      {"name": "Empty", "id": "empty", "components": [{"type": "FloatEventDispatcher"}]}
    ]})");
    Sink* sink = Find("Sink")->GetComponent<Sink>();
    std::vector<Engine::Vec3> spots;
    Find("Hear")->GetComponent<VectorEventListener>()->response.AddListener(
        [&](const Engine::Vec3& v) { spots.push_back(v); });

    // What a button's click list holds in scene data.
    Engine::EventBinding click;
    // Adds a call to the list without running it. Target, component and method are found by name,
    // as they would be for scene data, and the argument travels as a general value that the
    // dispatcher's method has to accept.
    auto call = [&](const char* target, const char* type, Engine::Value arg) {
        Engine::GameObject* go = Find(target);
        click.calls.push_back({Engine::Ref<Engine::GameObject>(go), type, "TriggerEvent", std::move(arg)});
    };
    call("Send", "FloatEventDispatcher", 0.5f);
    call("Send", "BasicEventDispatcher", {});
    // This dispatcher has no channel set, so 9.0 must not reach the sink, and the calls after it
    // must still run.
    call("Empty", "FloatEventDispatcher", 9.0f);
    // The text is parsed into a vector before the channel is raised. The next call passes text
    // that cannot be parsed and raises nothing, so a single spot is expected.
    call("Send", "VectorEventDispatcher", std::string("1.5, -2, 3"));
    call("Send", "VectorEventDispatcher", std::string("not a vector"));
    click.Invoke();
    // The number is formatted with the same function that the sink uses, so the comparison does
    // not depend on how many decimals it prints.
    EXPECT_EQ(sink->got, (std::vector<std::string>{"float:" + std::to_string(0.5f), "nothing"}));
    EXPECT_EQ(spots, (std::vector<Engine::Vec3>{{1.5f, -2, 3}}));
}

TEST_F(EventChannelTest, NotificationsCallEachPresentHandlerOnce) {
    Load(R"({"objects": [{"name": "Events", "components": [{"type": "EventListener"}]}]})");
    EventListener* events = EventListener::Instance();
    ASSERT_NE(events, nullptr);
    events->DispatchLanguageChanged();  // nobody there: nothing happens

    std::vector<std::string> calls;
    // Only the address matters: it serves as a key for removing a handler together with its owner.
    int owner = 0;
    int a = events->LanguageChangedEvents.Add([&] { calls.push_back("a"); });
    // Declared before Add so that the handler can capture it by reference; the id it needs for its
    // own removal is known only after Add returns.
    int b = 0;
    b = events->LanguageChangedEvents.Add([&] {
        calls.push_back("b");
        events->LanguageChangedEvents.Remove(b);  // a handler that removes itself
    });
    events->LanguageChangedEvents.Add([&] { calls.push_back("c"); }, &owner);
    events->LanguageChangedEvents.Remove(12345);  // absent: nothing
    events->DispatchLanguageChanged();
    events->DispatchLanguageChanged();
    // In the first round b removes itself and c, which follows it, is still called. In the second
    // round b is gone, which leaves a and c.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c", "a", "c"}));

    calls.clear();
    // Removing by owner takes out c and the next line takes out a, so the language list is empty.
    // The reset button has a separate list, and its handler is the one that is called.
    events->LanguageChangedEvents.RemoveOwner(&owner);
    events->LanguageChangedEvents.Remove(a);
    events->ResetButtonEvents.Add([&] { calls.push_back("reset"); });
    events->DispatchLanguageChanged();
    events->DispatchResetButton();
    EXPECT_EQ(calls, (std::vector<std::string>{"reset"}));
}

TEST_F(EventChannelTest, PhysicsDispatcherHandsTheContactToItsCallback) {
    // Crate starts above Ground and falls onto it. Quiet starts at x = 20, beyond the ground's
    // half width of 5, so it falls past and must not appear among the hits.
    Load(R"({"objects": [
      {"name": "Ground", "components": [
        {"type": "Engine.BoxCollider2D", "fields": {"size": [10, 1]}}, {"type": "Physic2DDispatcher"}]},
      {"name": "Crate", "position": [0, 2], "components": [
        {"type": "Engine.Rigidbody2D"}, {"type": "Engine.BoxCollider2D"}]},
      {"name": "Quiet", "position": [20, 2], "components": [
        {"type": "Engine.Rigidbody2D"}, {"type": "Engine.BoxCollider2D"}, {"type": "Physic2DDispatcher"}]}
    ]})");
    std::vector<std::string> hits;
    // Seen from the ground, the collision's object is the other party, so the name recorded is
    // that of the crate.
    Find("Ground")->GetComponent<Physic2DDispatcher>()->collisionEnter2D = [&](Engine::Collision2D& c) {
        hits.push_back(c.gameObject() ? c.gameObject()->name() : "?");
    };
    Step(90);  // "Quiet" falls with no callback set: nothing to call, nothing breaks
    // Crate appears once although the step covers 90 frames: the callback marks the beginning of a
    // contact, not its continuation.
    EXPECT_EQ(hits, (std::vector<std::string>{"Crate"}));
}

}  // namespace
