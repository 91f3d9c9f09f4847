// The 3D physics components in a running headless engine: a tile board's trigger volumes and pick rays, a
// hose end snapping onto an inlet, falling bodies, and the pointer pick that serves input.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/engine_fixture.h"
#include "platform/engine/layers.h"
#include "platform/engine/registry.h"
#include "platform/physics3d/collider.h"
#include "platform/physics3d/physics.h"
#include "platform/physics3d/pointer_pick.h"
#include "platform/physics3d/rigidbody.h"

using namespace Engine;

namespace {

// Recorders append here in the order callbacks arrive. An entry puts the object that was told
// first and the object holding the other collider last, so one meeting can leave two different
// entries.
std::vector<std::string> journal;

class TriggerRecorder : public Component {
public:
    // Optional reaction, run after the entry is written, so the journal already has the other
    // object's name even when the reaction destroys that object.
    std::function<void(TriggerRecorder&, Collider&)> onEnter;
    void OnTriggerEnter(Collider& other) override {
        journal.push_back(gameObject().name() + ":enter:" + other.gameObject().name());
        if (onEnter) onEnter(*this, other);
    }
    void OnTriggerExit(Collider& other) override {
        journal.push_back(gameObject().name() + ":exit:" + other.gameObject().name());
    }
};
QUARTET_COMPONENT(TriggerRecorder, "Tests.TriggerRecorder", Component);

// Matches whole entries, so a count of 1 proves both that the event came and that it was not
// repeated.
int Count(const std::string& e) {
    return static_cast<int>(std::count(journal.begin(), journal.end(), e));
}

// Returns null when no object in the active scene has the name, which the hose test uses to prove
// a destruction. The loop goes on to the remaining roots after a match, and a match there would
// replace the first, so names in a scene should be distinct.
GameObject* Find(const std::string& name) {
    GameObject* found = nullptr;
    for (GameObject* root : SceneManager::GetActiveScene()->GetRootGameObjects())
        root->VisitTree(true, [&](GameObject& g) {
            if (g.name() == name) found = &g;
            return found == nullptr;
        });
    return found;
}

class Physics3DTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The journal is a namespace-level variable and outlives a fixture, so without this the
        // counts would include events from an earlier test.
        journal.clear();
    }
};

// Two tiles one unit apart on the x-z board: each has a body, a trigger volume on "Collider" and a pick
// collider on "Ground" under it.
const char* BOARD = R"({"objects": [
  {"name": "TileA", "position": [0, 0, 0], "components": [
    {"type": "Engine.Rigidbody", "fields": {"isKinematic": true, "useGravity": false}}, {"type": "Tests.TriggerRecorder"}],
   "children": [
    {"name": "VolumeA", "layer": "Collider", "components": [
      {"type": "Engine.BoxCollider", "fields": {"size": [0.8, 0.5, 0.8], "isTrigger": true}}]},
    {"name": "PickA", "layer": "Ground", "position": [0, -0.5, 0], "components": [
      {"type": "Engine.BoxCollider", "fields": {"size": [1, 0.2, 1]}}]}]},
  {"name": "TileB", "position": [1, 0, 0], "components": [
    {"type": "Engine.Rigidbody", "fields": {"isKinematic": true, "useGravity": false}}, {"type": "Tests.TriggerRecorder"}],
   "children": [
    {"name": "VolumeB", "layer": "Collider", "components": [
      {"type": "Engine.BoxCollider", "fields": {"size": [0.8, 0.5, 0.8], "isTrigger": true}}]},
    {"name": "PickB", "layer": "Ground", "position": [0, -0.5, 0], "components": [
      {"type": "Engine.BoxCollider", "fields": {"size": [1, 0.2, 1]}}]}]},
  {"name": "Goal", "layer": "EndPoint", "position": [2, 0, 0], "components": [
    {"type": "Engine.BoxCollider", "fields": {"size": [0.8, 0.5, 0.8], "isTrigger": true}}]}
]})";

}  // namespace

TEST_F(Physics3DTest, HeldTileMeetsItsNeighbourOnceAndLeaves) {
    Load(BOARD);
    GameObject* a = Find("TileA");
    Step(3);
    // At rest A's volume ends at x = 0.4 and B's begins at 0.6, so there is nothing to report yet.
    EXPECT_TRUE(journal.empty());
    for (int i = 0; i < 5; ++i) {
        // Five moves of 0.1 bring A to x = 0.5. Its right edge passes B's left edge at 0.6 on the
        // third move and ends at 0.9, so the volumes stay overlapped for several frames and a
        // repeated enter would show in the counts.
        a->transform().Translate({0.1f, 0, 0});  // dragged toward B
        Step();
    }
    // The volumes' events reach the tiles' objects, where the bodies are.
    EXPECT_EQ(Count("TileA:enter:VolumeB"), 1);
    EXPECT_EQ(Count("TileB:enter:VolumeA"), 1);
    a->transform().SetPosition({0, 0, 0});
    Step(2);  // a frame is shorter than a fixed step: two frames hold at least one
    EXPECT_EQ(Count("TileA:exit:VolumeB"), 1);
    EXPECT_EQ(Count("TileB:exit:VolumeA"), 1);
}

TEST_F(Physics3DTest, PathAndPickRays) {
    Load(BOARD);
    // "Ground" is left out, so the pick colliders under the tiles cannot appear among the path
    // hits.
    const int pathMask = Layers::GetMask({"Collider", "EndPoint"});
    // From inside tile A's volume, one unit to the right: A's own volume is not hit, B's is.
    auto hits = Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, 1.0f, pathMask);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider->gameObject().name(), "VolumeB");
    // The collider sits on the child, but the hit reports the body of the parent tile.
    EXPECT_EQ(hits[0].rigidbody, Find("TileB")->GetComponent<Rigidbody>());
    // B's centre at 1 minus half its width of 0.8 gives 0.6.
    EXPECT_NEAR(hits[0].distance, 0.6f, 1e-4f);
    hits = Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, 10.0f, pathMask);
    // The longer ray also reaches Goal, whose near face is at 2 - 0.4 = 1.6. That lies beyond the
    // one-unit ray above.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[1].collider->gameObject().name(), "Goal");
    // A camera above and in front picks the tile under the finger on "Ground" only.
    Vec3 camera{1, 5, -5};
    // The top face of PickB: centre -0.5 plus half its height of 0.2.
    Vec3 finger{1, -0.4f, 0};
    RaycastHit pick;
    // The target lies exactly on the surface, so the extra 0.01 keeps rounding from ending the ray
    // just short of it. The mask matters here: on its way down the ray enters VolumeB at z = -0.4,
    // where y is about 0.03, and without the mask that volume would be the nearer hit.
    ASSERT_TRUE(Physics::Raycast(camera, finger - camera, &pick, Vec3::Distance(camera, finger) + 0.01f,
                                 Layers::GetMask({"Ground"})));
    EXPECT_EQ(pick.collider->gameObject().name(), "PickB");
    EXPECT_EQ(pick.rigidbody->gameObject().name(), "TileB");
    // Moved by code: the next query sees it.
    Find("TileB")->transform().SetPosition({1, 0, 3});
    // No Step runs after the move, so the query itself must take up the new transform. PickB now
    // spans z from 2.5 to 3.5, while the ray ends near z = 0.
    EXPECT_FALSE(Physics::Raycast(camera, finger - camera, Vec3::Distance(camera, finger) + 0.01f,
                                  Layers::GetMask({"Ground"})));
}

TEST_F(Physics3DTest, HoseEndSnapsIntoInletAndCallbacksMayDestroy) {
    Load(R"({"objects": [
      {"name": "Inlet", "layer": "InputPoint", "position": [3, 0, 0], "components": [
        {"type": "Engine.SphereCollider", "fields": {"radius": 0.3, "isTrigger": true}}, {"type": "Tests.TriggerRecorder"}]},
      {"name": "Spark", "layer": "Default", "position": [1.5, 0, 0], "components": [
        {"type": "Engine.SphereCollider", "fields": {"radius": 0.2, "isTrigger": true}}]},
      {"name": "HoseEnd", "position": [0, 0, 0], "components": [
        {"type": "Engine.Rigidbody", "fields": {"useGravity": false}},
        {"type": "Engine.SphereCollider", "fields": {"radius": 0.25, "isTrigger": true}},
        {"type": "Tests.TriggerRecorder"}]}
    ]})");
    GameObject* end = Find("HoseEnd");
    auto* rec = end->GetComponent<TriggerRecorder>();
    // Both branches change the scene from inside a trigger callback: one destroys the other party,
    // the other moves and freezes the receiver. Contact with Spark starts near x = 1.05 (1.5 - 0.2
    // - 0.25) and with the inlet near x = 2.45 (3 - 0.3 - 0.25), so Spark comes first.
    rec->onEnter = [](TriggerRecorder& self, Collider& other) {
        if (other.gameObject().name() == "Spark") {
            Destroy(&other.gameObject());
        } else if (other.gameObject().layer == Layers::NameToLayer("InputPoint")) {
            auto* rb = self.GetComponent<Rigidbody>();
            rb->SetIsKinematic(true);
            // A kinematic body still follows its velocity, so without this the end would drift on
            // past the inlet.
            rb->SetVelocity({0, 0, 0});
            self.transform().SetPosition(other.transform().position());  // snapped onto the inlet
        }
    };
    end->GetComponent<Rigidbody>()->SetVelocity({3, 0, 0});
    Step(60);
    EXPECT_EQ(Count("HoseEnd:enter:Spark"), 1);
    EXPECT_EQ(Find("Spark"), nullptr);
    // The world reports an exit when a shape is destroyed inside another, but at component level
    // no exit is expected for an object that is gone.
    EXPECT_EQ(Count("HoseEnd:exit:Spark"), 0);
    // The snap moves the end deeper into the inlet it has already entered, which must not count as
    // a second enter.
    EXPECT_EQ(Count("HoseEnd:enter:Inlet"), 1);
    EXPECT_EQ(Count("Inlet:enter:HoseEnd"), 1);
    Vec3 p = end->transform().position();
    EXPECT_NEAR(p.x, 3.0f, 1e-4f);  // stayed where it snapped
    // Pulled away by the finger: the inlet hears it go.
    end->transform().SetPosition({0, 0, 0});
    Step(2);
    EXPECT_EQ(Count("Inlet:exit:HoseEnd"), 1);
}

TEST_F(Physics3DTest, GravityPullsDynamicBodiesOntoSolids) {
    Load(R"({"objects": [
      {"name": "Floor", "position": [0, -0.5, 0], "components": [
        {"type": "Engine.BoxCollider", "fields": {"size": [10, 1, 10]}}]},
      {"name": "Ball", "position": [0, 4, 0], "components": [
        {"type": "Engine.Rigidbody"}, {"type": "Engine.SphereCollider", "fields": {"radius": 0.5}}]}
    ]})");
    Step(120);
    // The floor's top is at y = 0, so a ball of radius 0.5 rests with its centre at 0.5. Its
    // Rigidbody sets no fields, so this also relies on gravity being on by default.
    EXPECT_NEAR(Find("Ball")->transform().position().y, 0.5f, 0.05f);
    Physics::SetAutoSimulation(false);
    Find("Ball")->transform().SetPosition({0, 4, 0});
    Step(30);
    // With automatic simulation off, frames still run but the ball must hang exactly where it was
    // put.
    EXPECT_FLOAT_EQ(Find("Ball")->transform().position().y, 4.0f);
    Physics::Simulate(0.02f);
    // Read straight after Simulate with no frame between, so the manual step must also write the
    // new pose back to the transform.
    EXPECT_LT(Find("Ball")->transform().position().y, 4.0f);
}

TEST_F(Physics3DTest, PointerPickListsTwoDimensionalCollidersFirst) {
    Load(R"({"objects": [
      {"name": "Back", "position": [0, 0, 1], "components": [
        {"type": "Engine.BoxCollider2D", "fields": {"size": [4, 4]}}]},
      {"name": "Front", "position": [0, 0, -1], "components": [
        {"type": "Engine.CircleCollider2D", "fields": {"radius": 1}}]},
      {"name": "Block", "layer": "Ground", "position": [0, 0, 5], "components": [
        {"type": "Engine.BoxCollider", "fields": {"size": [1, 1, 1]}}]},
      {"name": "Elsewhere", "position": [8, 0, 0], "components": [
        {"type": "Engine.BoxCollider2D"}]}
    ]})");
    // The ray runs along +z at x = y = 0.2, inside Front, Back and Block, while Elsewhere at x = 8
    // is out of its way.
    auto hits = PointerPick::CollidersUnder({0.2f, 0.2f, -10}, {0, 0, 1});
    std::vector<std::string> names;
    for (auto& h : hits) names.push_back(h.gameObject->name() + (h.is3D ? "/3D" : "/2D"));
    EXPECT_EQ(names, (std::vector<std::string>{"Front/2D", "Back/2D", "Block/3D"}));
    // Block's near face is at z = 5 - 0.5 = 4.5, and the ray starts at z = -10.
    EXPECT_NEAR(hits[2].distance, 14.5f, 1e-4f);
    EXPECT_NEAR(hits[0].point.x, 0.2f, 1e-6f);
    // The layer mask filters the 2D colliders too: Front and Back drop out and Block is left.
    EXPECT_EQ(
        PointerPick::CollidersUnder({0.2f, 0.2f, -10}, {0, 0, 1}, 100, Layers::GetMask({"Ground"})).size(),
        1u);
    // A zero direction gives no ray, so the answer is an empty list even though the origin lies in
    // front of colliders.
    EXPECT_TRUE(PointerPick::CollidersUnder({0, 0, -10}, {0, 0, 0}).empty());
}
