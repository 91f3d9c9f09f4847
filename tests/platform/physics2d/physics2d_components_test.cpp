// The 2D physics components in a running headless engine: bodies and transforms kept in step, contacts
// delivered to both objects after the step, and callbacks that change or destroy things while they run.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/engine_fixture.h"
#include "platform/engine/layers.h"
#include "platform/engine/registry.h"
#include "platform/physics2d/collider2d.h"
#include "platform/physics2d/distance_joint2d.h"
#include "platform/physics2d/physics2d.h"
#include "platform/physics2d/rigidbody2d.h"

using namespace Engine;

namespace {

std::vector<std::string> journal;

// Writes every contact it receives as "<own object>:<kind>:<other object>".
class ContactRecorder : public Component {
public:
    std::function<void(ContactRecorder&, Collider2D&)> onTriggerEnter;
    std::function<void(ContactRecorder&, Collision2D&)> onCollisionEnter;
    void OnTriggerEnter2D(Collider2D& other) override {
        Note("triggerEnter", other);
        if (onTriggerEnter) onTriggerEnter(*this, other);
    }
    void OnTriggerExit2D(Collider2D& other) override { Note("triggerExit", other); }
    void OnCollisionEnter2D(Collision2D& c) override {
        Note("collisionEnter", *c.collider);
        last = c;
        if (onCollisionEnter) onCollisionEnter(*this, c);
    }
    void OnCollisionExit2D(Collision2D& c) override { Note("collisionExit", *c.collider); }
    Collision2D last;

private:
    void Note(const char* kind, Collider2D& other) {
        journal.push_back(gameObject().name() + ":" + kind + ":" + other.gameObject().name());
    }
};
QUARTET_COMPONENT(ContactRecorder, "Tests.ContactRecorder", Component);

int Count(const std::string& entry) {
    return static_cast<int>(std::count(journal.begin(), journal.end(), entry));
}

GameObject* Find(const std::string& name) {
    for (Scene* s = SceneManager::GetActiveScene(); s;) {
        for (GameObject* root : s->GetRootGameObjects()) {
            GameObject* found = nullptr;
            root->VisitTree(true, [&](GameObject& g) {
                if (g.name() == name) found = &g;
                return found == nullptr;
            });
            if (found) return found;
        }
        break;
    }
    return nullptr;
}

class Physics2DTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        journal.clear();
    }
};

}  // namespace

TEST_F(Physics2DTest, DynamicBoxLandsOnStaticGroundAndBothHearIt) {
    Load(R"({"objects": [
      {"name": "Ground", "layer": "Ground", "position": [0, 0], "components": [
        {"type": "Engine.BoxCollider2D", "fields": {"size": [10, 1]}}, {"type": "Tests.ContactRecorder"}]},
      {"name": "Crate", "position": [0, 3], "components": [
        {"type": "Engine.Rigidbody2D"}, {"type": "Engine.BoxCollider2D"}, {"type": "Tests.ContactRecorder"}]}
    ]})");
    GameObject* crate = Find("Crate");
    ASSERT_NE(crate, nullptr);
    Step(120);
    // Resting on the ground's top face (y = 0.5) with its half height of 0.5.
    EXPECT_NEAR(crate->transform().position().y, 1.0f, 0.03f);
    EXPECT_NEAR(crate->GetComponent<Rigidbody2D>()->velocity().y, 0.0f, 0.05f);
    EXPECT_EQ(Count("Crate:collisionEnter:Ground"), 1);
    EXPECT_EQ(Count("Ground:collisionEnter:Crate"), 1);
    auto* crateSide = crate->GetComponent<ContactRecorder>();
    EXPECT_EQ(crateSide->last.rigidbody, nullptr);  // the ground has no body
    EXPECT_EQ(crateSide->last.otherRigidbody, crate->GetComponent<Rigidbody2D>());
    ASSERT_FALSE(crateSide->last.contacts.empty());
    EXPECT_GT(crateSide->last.contacts[0].normal.y, 0.9f);  // away from the ground, toward the crate
    EXPECT_GT(crateSide->last.relativeVelocity.y, 1.0f);    // the ground "comes up" at the falling crate
    auto* groundSide = Find("Ground")->GetComponent<ContactRecorder>();
    EXPECT_EQ(groundSide->last.rigidbody, crate->GetComponent<Rigidbody2D>());
    EXPECT_LT(groundSide->last.contacts[0].normal.y, -0.9f);
}

// Pins are kinematic bodies moved by code; Box2D pairs none of these, the game needs all of them.
TEST_F(Physics2DTest, TriggersBetweenBodiesMovedByCode) {
    Load(R"({"objects": [
      {"name": "PinA", "layer": "PinBody", "position": [0, 0], "components": [
        {"type": "Engine.Rigidbody2D", "fields": {"bodyType": "KINEMATIC"}},
        {"type": "Engine.BoxCollider2D", "fields": {"size": [2, 0.3], "isTrigger": true}},
        {"type": "Tests.ContactRecorder"}]},
      {"name": "PinB", "layer": "PinBody", "position": [5, 0], "components": [
        {"type": "Engine.Rigidbody2D", "fields": {"bodyType": "KINEMATIC"}},
        {"type": "Engine.BoxCollider2D", "fields": {"size": [2, 0.3]}}, {"type": "Tests.ContactRecorder"}]},
      {"name": "Wall", "layer": "Ground", "position": [-5, 0], "components": [
        {"type": "Engine.BoxCollider2D", "fields": {"size": [1, 4]}}, {"type": "Tests.ContactRecorder"}]}
    ]})");
    GameObject* a = Find("PinA");
    Step(3);
    EXPECT_TRUE(journal.empty());
    for (int i = 0; i < 30; ++i) {  // slides right until it meets PinB
        a->transform().Translate({0.1f, 0, 0});
        Step();
    }
    EXPECT_EQ(Count("PinA:triggerEnter:PinB"), 1);
    EXPECT_EQ(Count("PinB:triggerEnter:PinA"), 1);
    a->transform().SetPosition({-4.2f, 0, 0});  // a jump into the static wall
    Step(2);  // a frame is shorter than a fixed step: two frames hold at least one
    EXPECT_EQ(Count("PinA:triggerExit:PinB"), 1);
    EXPECT_EQ(Count("PinB:triggerExit:PinA"), 1);
    EXPECT_EQ(Count("PinA:triggerEnter:Wall"), 1);
    EXPECT_EQ(Count("Wall:triggerEnter:PinA"), 1);
}

TEST_F(Physics2DTest, DropSensorFallsIntoSensorZone) {
    Load(R"({"objects": [
      {"name": "DeadZone", "layer": "DeadZone", "position": [0, -3], "components": [
        {"type": "Engine.BoxCollider2D", "fields": {"size": [10, 1], "isTrigger": true}},
        {"type": "Tests.ContactRecorder"}]},
      {"name": "Drop", "layer": "Water", "components": [
        {"type": "Engine.Rigidbody2D"},
        {"type": "Engine.CircleCollider2D", "fields": {"radius": 0.1, "isTrigger": true}},
        {"type": "Tests.ContactRecorder"}]}
    ]})");
    Step(60);
    EXPECT_EQ(Count("Drop:triggerEnter:DeadZone"), 1);
    EXPECT_EQ(Count("DeadZone:triggerEnter:Drop"), 1);
    EXPECT_LT(Find("Drop")->transform().position().y, -3.0f);  // a sensor stops nothing
}

// A dead zone that destroys what enters it, a drop that turns kinematic and disables its collider when it
// lands: every change happens inside a callback, in the same batch as other contacts of the same objects.
TEST_F(Physics2DTest, CallbacksThatDestroyAndChangeBodiesAreSafe) {
    std::string drops;
    for (int i = 0; i < 6; ++i)
        drops += std::string(i ? "," : "") + R"({"name": "Drop)" + std::to_string(i) + R"(", "position": [)" +
                 std::to_string(-1.5f + 0.6f * i) + R"(, 0], "components": [{"type": "Engine.Rigidbody2D"},
                 {"type": "Engine.CircleCollider2D", "fields": {"radius": 0.25}}, {"type": "Tests.ContactRecorder"}]})";
    Load(R"({"objects": [
      {"name": "Zone", "position": [0, -2], "components": [
        {"type": "Engine.BoxCollider2D", "fields": {"size": [8, 1], "isTrigger": true}},
        {"type": "Tests.ContactRecorder"}]},
      {"name": "Floor", "position": [0, -4], "components": [
        {"type": "Engine.BoxCollider2D", "fields": {"size": [8, 1]}}, {"type": "Tests.ContactRecorder"}]},
      )" +
         drops + "]}");
    auto* zone = Find("Zone")->GetComponent<ContactRecorder>();
    int destroyed = 0;
    zone->onTriggerEnter = [&](ContactRecorder&, Collider2D& other) {
        if (other.gameObject().name() == "Drop0" || other.gameObject().name() == "Drop1") {
            Destroy(&other.gameObject());
            ++destroyed;
        } else if (auto* rb = other.attachedRigidbody(); rb && other.gameObject().name() != "Drop5") {
            rb->SetBodyType(RigidbodyType2D::KINEMATIC);  // caught: it stops where it is
            rb->SetVelocity({0, 0});
        }
    };
    Find("Drop5")->GetComponent<ContactRecorder>()->onTriggerEnter = [](ContactRecorder& self, Collider2D&) {
        self.GetComponent<Collider2D>()->SetEnabled(false);
    };
    Step(120);
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(Find("Drop0"), nullptr);
    EXPECT_EQ(Find("Drop1"), nullptr);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Count("Zone:triggerEnter:Drop" + std::to_string(i)), 1) << i;
    // Destroyed drops hear nothing once destroyed, not even their exit.
    EXPECT_EQ(Count("Drop0:triggerExit:Zone"), 0);
    EXPECT_EQ(Count("Zone:triggerExit:Drop0"), 0);
    // Caught drops hang in the zone; none reached the floor. The one that lost its collider fell through.
    for (int i = 2; i < 5; ++i) {
        GameObject* d = Find("Drop" + std::to_string(i));
        EXPECT_GT(d->transform().position().y, -2.8f) << i;
        EXPECT_EQ(Count("Drop" + std::to_string(i) + ":collisionEnter:Floor"), 0) << i;
    }
    EXPECT_EQ(Count("Zone:triggerExit:Drop5"), 1);  // its collider went away inside the zone
    EXPECT_LT(Find("Drop5")->transform().position().y, -4.0f);
}

TEST_F(Physics2DTest, RaysSeeLayersInOrderAndStartInsideTheirOwnCollider) {
    Load(R"({"objects": [
      {"name": "Pin", "layer": "PinBody", "position": [0, 0], "components": [
        {"type": "Engine.Rigidbody2D", "fields": {"bodyType": "KINEMATIC"}},
        {"type": "Engine.BoxCollider2D", "fields": {"size": [1, 0.3]}}]},
      {"name": "OtherPin", "layer": "PinBody", "position": [4, 0], "components": [
        {"type": "Engine.Rigidbody2D", "fields": {"bodyType": "KINEMATIC"}},
        {"type": "Engine.BoxCollider2D", "fields": {"size": [1, 1]}}]},
      {"name": "Hero", "layer": "Character", "position": [2, 0], "components": [
        {"type": "Engine.BoxCollider2D", "fields": {"size": [0.5, 1]}}]},
      {"name": "Wall", "layer": "Ground", "position": [6, 0], "components": [
        {"type": "Engine.BoxCollider2D", "fields": {"size": [1, 4]}}]}
    ]})");
    struct Case {
        std::vector<const char*> layers;
        std::vector<std::string> expect;
    };
    const std::vector<Case> cases = {
        {{"PinBody"}, {"Pin", "OtherPin"}},
        {{"Ground", "Character"}, {"Hero", "Wall"}},
        {{"Ground", "Character", "PinBody"}, {"Pin", "Hero", "OtherPin", "Wall"}},
        {{"Water"}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> layers(c.layers.begin(), c.layers.end());
        auto hits = Physics2D::RaycastAll({0, 0}, {1, 0}, 10, Layers::GetMask(layers));
        std::vector<std::string> names;
        for (auto& h : hits) names.push_back(h.collider->gameObject().name());
        EXPECT_EQ(names, c.expect);
    }
    auto hits = Physics2D::RaycastAll({0, 0}, {1, 0}, 10, Layers::GetMask({"PinBody"}));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_FLOAT_EQ(hits[0].distance, 0.0f);
    EXPECT_EQ(hits[0].rigidbody, Find("Pin")->GetComponent<Rigidbody2D>());
    EXPECT_EQ(hits[1].transform, &Find("OtherPin")->transform());
    EXPECT_NEAR(hits[1].point.x, 3.5f, 1e-3f);
    // First hit only, and a ray too short to reach anything but its start.
    RaycastHit2D first = Physics2D::Raycast({1, 0}, {1, 0}, 10, Layers::GetMask({"Character", "Ground"}));
    ASSERT_TRUE(first);
    EXPECT_EQ(first.collider->gameObject().name(), "Hero");
    EXPECT_NEAR(first.distance, 0.75f, 1e-3f);
    EXPECT_FALSE(Physics2D::Raycast({1, 0}, {1, 0}, 0.5f, Layers::GetMask({"Character", "Ground"})));
    // Under a pointer.
    EXPECT_EQ(Physics2D::OverlapPoint({4.2f, 0.2f})->gameObject().name(), "OtherPin");
    EXPECT_EQ(Physics2D::OverlapPoint({4.2f, 0.2f}, Layers::GetMask({"Ground"})), nullptr);
    EXPECT_EQ(Physics2D::OverlapPointAll({3, 3}).size(), 0u);
}

TEST_F(Physics2DTest, TransformsAndBodiesStayInStep) {
    Load(R"({"objects": [
      {"name": "Pin", "layer": "PinBody", "position": [0, 0], "components": [
        {"type": "Engine.Rigidbody2D", "fields": {"bodyType": "KINEMATIC"}}],
       "children": [{"name": "Tip", "position": [1, 0], "layer": "PinBody", "components": [
        {"type": "Engine.BoxCollider2D", "fields": {"size": [0.2, 0.2]}}]}]},
      {"name": "Ball", "position": [10, 5], "rotation": 30, "components": [
        {"type": "Engine.Rigidbody2D", "fields": {"gravityScale": 0, "velocity": [1, 0], "angularVelocity": 90, "angularDrag": 0}},
        {"type": "Engine.CircleCollider2D"}]}
    ]})");
    GameObject* pin = Find("Pin");
    GameObject* tip = Find("Tip");
    // The child collider rides on the parent's body.
    EXPECT_EQ(tip->GetComponent<Collider2D>()->attachedRigidbody(), pin->GetComponent<Rigidbody2D>());
    EXPECT_NE(Physics2D::OverlapPoint({1, 0}), nullptr);
    // Moved by code: queries see it at once, before any step.
    pin->transform().SetPosition({0, 2, 0});
    EXPECT_EQ(Physics2D::OverlapPoint({1, 0}), nullptr);
    EXPECT_NE(Physics2D::OverlapPoint({1, 2}), nullptr);
    EXPECT_NEAR(pin->GetComponent<Rigidbody2D>()->position().y, 2.0f, 1e-5f);
    // Moved within its body: the shape follows too.
    tip->transform().SetLocalPosition({-1, 0, 0});
    EXPECT_NE(Physics2D::OverlapPoint({-1, 2}), nullptr);
    // Turned with its body: the child's box turns about the body's origin.
    pin->transform().SetRotation(Quat::Euler(0, 0, 90));
    EXPECT_NE(Physics2D::OverlapPoint({0, 1}), nullptr);

    // A dynamic body writes back position and rotation; the z it had stays.
    GameObject* ball = Find("Ball");
    ball->transform().SetPosition({10, 5, 3});
    Step(60);  // one second of fixed steps
    Vec3 p = ball->transform().position();
    EXPECT_NEAR(p.x, 11.0f, 0.03f);
    EXPECT_NEAR(p.y, 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ(p.z, 3.0f);
    EXPECT_NEAR(Mathf::DeltaAngle(ball->transform().eulerAngles().z, 120.0f), 0.0f, 2.0f);
    // A layer change on the object reaches its collider: the ghost drops off the Character mask.
    tip->layer = Layers::NameToLayer("Ghost");
    EXPECT_TRUE(Physics2D::RaycastAll({0, -3}, {0, 1}, 10, Layers::GetMask({"PinBody"})).empty());
    EXPECT_EQ(Physics2D::RaycastAll({0, -3}, {0, 1}, 10, Layers::GetMask({"Ghost"})).size(), 1u);
}

TEST_F(Physics2DTest, PausedSimulationStandsStillUntilSteppedByHand) {
    Load(R"({"objects": [{"name": "Rock", "position": [0, 5], "components": [
        {"type": "Engine.Rigidbody2D"}, {"type": "Engine.CircleCollider2D"}]}]})");
    GameObject* rock = Find("Rock");
    Physics2D::SetAutoSimulation(false);
    Step(30);
    EXPECT_FLOAT_EQ(rock->transform().position().y, 5.0f);
    Physics2D::Simulate(0.5f);
    EXPECT_LT(rock->transform().position().y, 5.0f);
    Physics2D::SetAutoSimulation(true);
    float before = rock->transform().position().y;
    Step(10);
    EXPECT_LT(rock->transform().position().y, before);
}

TEST_F(Physics2DTest, ForcesAndRopes) {
    Load(R"({"objects": [
      {"name": "Holder", "position": [0, 5]},
      {"name": "Weight", "position": [0, 3], "components": [
        {"type": "Engine.Rigidbody2D", "fields": {"mass": 2}}, {"type": "Engine.CircleCollider2D", "fields": {"radius": 0.2}},
        {"type": "Engine.DistanceJoint2D", "fields": {"connectedAnchor": [0, 5], "maxDistanceOnly": true}}]},
      {"name": "Puck", "position": [10, 0], "components": [
        {"type": "Engine.Rigidbody2D", "fields": {"gravityScale": 0, "mass": 0.5}}, {"type": "Engine.CircleCollider2D"}]}
    ]})");
    GameObject* weight = Find("Weight");
    auto* joint = weight->GetComponent<DistanceJoint2D>();
    Step(60);
    EXPECT_TRUE(joint->isConnected());
    EXPECT_NEAR(joint->distance(), 2.0f, 1e-4f);
    EXPECT_NEAR(weight->transform().position().y, 3.0f, 0.05f);  // hangs on the rope
    joint->SetEnabled(false);                                    // cut
    Step(30);
    EXPECT_FALSE(joint->isConnected());
    EXPECT_LT(weight->transform().position().y, 2.0f);
    EXPECT_LT(weight->GetComponent<Rigidbody2D>()->velocity().y, -3.0f);

    auto* puck = Find("Puck")->GetComponent<Rigidbody2D>();
    EXPECT_FLOAT_EQ(puck->mass(), 0.5f);
    puck->AddForce({1, 0}, ForceMode2D::IMPULSE);
    EXPECT_NEAR(puck->velocity().x, 2.0f, 1e-5f);
    puck->SetVelocity({0, 0});
    puck->AddForce({50, 0});  // the default mode: one step's push
    Step(3);
    EXPECT_NEAR(puck->velocity().x, 50.0f / 0.5f * 0.02f, 1e-3f);
}

namespace {
// Moves its kinematic body from frame-driven code, as a pulled pin does: `to` at the first Update.
class UpdateMover : public Component {
public:
    Vec2 to{};
    bool moved = false;
    void Update() override {
        if (moved) return;
        moved = true;
        GetComponent<Rigidbody2D>()->MovePosition(to);
    }
};
QUARTET_COMPONENT(UpdateMover, "Tests.UpdateMover", Component);
}  // namespace

TEST_F(Physics2DTest, AKinematicMoveFromUpdateSweepsAndPushesWhatIsInTheWayAtAnyFrameRate) {
    // One frame moves a bar 2 units past a ball at rest. A jump would leave the ball where it was at a low
    // frame rate; the sweep over the frame's fixed steps pushes it at every frame time.
    for (float frame : {1.0f / 144, 1.0f / 60, 1.0f / 10}) {
        SCOPED_TRACE(frame);
        RestartRuntime();
        Scene* s = Load(R"({"objects": [
          {"name": "Bar", "position": [0, 0], "components": [
            {"type": "Engine.Rigidbody2D", "fields": {"bodyType": "KINEMATIC", "velocity": [0, 0.5]}},
            {"type": "Engine.BoxCollider2D", "fields": {"size": [0.2, 2]}},
            {"type": "Tests.UpdateMover", "fields": {}}]},
          {"name": "Ball", "position": [1, 0], "components": [
            {"type": "Engine.Rigidbody2D", "fields": {"gravityScale": 0}},
            {"type": "Engine.CircleCollider2D", "fields": {"radius": 0.25}}]}
        ]})");
        ASSERT_NE(s, nullptr);
        GameObject* bar = s->GetRootGameObjects()[0];
        GameObject* ball = s->GetRootGameObjects()[1];
        bar->GetComponent<UpdateMover>()->to = {2, 0};
        runtime->Step(frame);
        // The transform shows the goal at once; the body arrives with the steps.
        EXPECT_FLOAT_EQ(bar->transform().position().x, 2.0f);
        for (int i = 0; i < 12; ++i) runtime->Step(frame);
        auto* barBody = bar->GetComponent<Rigidbody2D>();
        EXPECT_NEAR(barBody->position().x, 2.0f, 1e-4f);
        EXPECT_GT(ball->transform().position().x, 2.0f);
        // Back to its own velocity once there.
        EXPECT_NEAR(barBody->velocity().x, 0.0f, 1e-5f);
        EXPECT_NEAR(barBody->velocity().y, 0.5f, 1e-5f);
    }
}
