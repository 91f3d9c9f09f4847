// The engine's own frame work, warm, allocates nothing: timed sequences started and ended every frame, 2D
// contacts that begin and end every few steps, and a pointer dragging a collider under the main camera.
// Each case first counts what it exercised, so that a zero cannot come from nothing having happened.
#include <gtest/gtest.h>

#include "alloc/counting_allocator.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_fixture.h"
#include "platform/input/event_system.h"
#include "platform/input/pointer_event.h"
#include "platform/physics2d/collider2d.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"

using namespace Engine;

namespace {

// Starts a sequence every frame; each waits a little, runs a nested step, and ends.
class Sequencer : public Component {
public:
    int started = 0, finished = 0;
    void Update() override {
        ++started;
        StartCoroutine(Run());
    }

private:
    Co Step() { co_await NextFrame(); }
    Co Run() {
        co_await WaitForSeconds(0.05f);
        co_await Step();
        co_await WaitUntil([this] { return started > 0; });
        ++finished;
    }
};
QUARTET_COMPONENT(Sequencer, "Tests.AllocSequencer", Engine::Component);

class Bumps : public Component {
public:
    int enters = 0, exits = 0;
    void OnCollisionEnter2D(Collision2D&) override { ++enters; }
    void OnCollisionExit2D(Collision2D&) override { ++exits; }
};
QUARTET_COMPONENT(Bumps, "Tests.AllocBumps", Engine::Component);

class Dragged : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
public:
    int downs = 0, drags = 0, ups = 0;
    void OnPointerDown(PointerEventData&) override { ++downs; }
    void OnDrag(PointerEventData&) override { ++drags; }
    void OnPointerUp(PointerEventData&) override { ++ups; }
};
QUARTET_COMPONENT(Dragged, "Tests.AllocDragged", Engine::Component);

}  // namespace

class EngineFrameAllocations : public EngineTest {};

TEST_F(EngineFrameAllocations, SequencesStartedEveryFrameAllocateNothingOnceWarm) {
    GameObject::Create("S")->AddComponent<Sequencer>();
    auto* s = FindObjectOfType<Sequencer>();
    Step(60);
    const int before = s->finished;
    EXPECT_EQ(AllocCount::Of([&] { Step(120); }), 0);
    EXPECT_GE(s->finished - before, 100);  // sequences did run to their ends meanwhile
}

TEST_F(EngineFrameAllocations, ContactsThatBeginAndEndAllocateNothingOnceWarm) {
    Load(R"({"objects": [
      {"name": "Ground", "components": [{"type": "Engine.BoxCollider2D", "fields": {"size": [10, 1]}}]},
      {"name": "Ball", "position": [0, 2], "components": [
        {"type": "Engine.Rigidbody2D"},
        {"type": "Engine.CircleCollider2D", "fields": {"radius": 0.25, "bounciness": 1}},
        {"type": "Tests.AllocBumps"}]}
    ]})");
    auto* bumps = FindObjectOfType<Bumps>();
    ASSERT_NE(bumps, nullptr);
    Step(120);  // a few bounces first
    const int enters = bumps->enters, exits = bumps->exits;
    EXPECT_EQ(AllocCount::Of([&] { Step(240); }), 0);
    EXPECT_GE(bumps->enters - enters, 3);  // it kept bouncing
    EXPECT_GE(bumps->exits - exits, 3);
}

TEST_F(EngineFrameAllocations, DraggingAColliderUnderTheMainCameraAllocatesNothingOnceWarm) {
    Screen::SetSize(540, 960);
    Load(R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10],
       "components": [{"type": "Engine.Camera", "fields": {"orthographic": true, "orthographicSize": 5}}]},
      {"name": "Other camera", "position": [0, 0, -10], "components": [{"type": "Engine.Camera"}]},
      {"name": "Handle", "components": [
        {"type": "Engine.BoxCollider2D", "fields": {"size": [2, 2]}}, {"type": "Tests.AllocDragged"}]}
    ]})");
    auto* handle = FindObjectOfType<Dragged>();
    ASSERT_NE(handle, nullptr);
    EventSystem& input = EventSystem::Current();
    auto drag = [&] {
        const Vec2 at = input.WorldToScreenPoint({0, 0, 0});
        input.PointerDown(-1, at);
        Step();
        for (int f = 1; f <= 60; ++f) {
            input.PointerMove(-1, at + Vec2{static_cast<float>(f % 20), 0});
            Step();
        }
        input.PointerUp(-1, at);
        Step();
    };
    drag();  // the first drag makes the room
    const int drags = handle->drags;
    if (AllocCount::TraceWanted()) AllocCount::SetTracing(true);
    EXPECT_EQ(AllocCount::Of(drag), 0);
    AllocCount::SetTracing(false);
    if (AllocCount::TraceWanted()) AllocCount::PrintTrace("the second drag");
    EXPECT_EQ(handle->downs, 2);
    EXPECT_EQ(handle->ups, 2);
    EXPECT_GE(handle->drags - drags, 50);
    Screen::SetSize(Screen::DEFAULT_WIDTH, Screen::DEFAULT_HEIGHT);
}
