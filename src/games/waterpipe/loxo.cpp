/*
 * Moves a hose between its pipe and an inlet and draws it. Pointer events turn the finger's place
 * into newPosition through Reach, and PhysicsStepGame carries the free end there; once let go, the
 * end swings under HoldFreeEnd while FollowMiddleJoints shapes the rest and UpdateSkin redraws the
 * tube. Snapping and leaving come back from the last joint as Connect and Disconnect, which set
 * the link on both openings before the game checks them. The flags isConnected and isTouchDown
 * decide which step may move the end.
 */
#include "games/waterpipe/loxo.h"

#include <algorithm>
#include <cmath>

#include "games/cast/facing.h"
#include "games/waterpipe/game.h"
#include "games/waterpipe/joint.h"
#include "games/waterpipe/pipe.h"
#include "platform/engine/engine.h"
#include "platform/input/event_trigger.h"
#include "platform/physics3d/rigidbody.h"
#include "platform/render/mesh.h"

namespace WaterPipeGame {

QUARTET_COMPONENT(Loxo, "WaterPipeGame.Loxo", Connector);
QUARTET_EVENT_METHOD(Loxo, "OnPointerDown", &Loxo::OnPointerDown);
QUARTET_EVENT_METHOD(Loxo, "OnDrag", &Loxo::OnDrag);
QUARTET_EVENT_METHOD(Loxo, "OnPointerUp", &Loxo::OnPointerUp);

namespace {

// Rings along the hose and points around each ring; the triangle figures 88 and 486 in BuildSkin
// follow from these and must change with them.
constexpr int ROWS = 10, COLUMNS = 10;

Engine::Vec3 Bezier(const Engine::Vec3& a, const Engine::Vec3& b, const Engine::Vec3& c,
                    const Engine::Vec3& d, float t) {
    float u = 1 - t;
    return a * (u * u * u) + b * (3 * u * u * t) + c * (3 * u * t * t) + d * (t * t * t);
}

// The primary pointer's data (the mouse's left button or the first finger), else nullptr.
Engine::PointerEventData* Primary(Engine::BaseEventData* data) {
    auto* p = dynamic_cast<Engine::PointerEventData*>(data);
    return p && p->pointerId <= 0 ? p : nullptr;
}

}  // namespace

void Loxo::Serialize(Engine::Fields& f) {
    Connector::Serialize(f);
    f("childPoints", childPoints);
    f("lastBody", lastBody);
    f("startPoint", startPoint);
    f("MAX_LENGTH", MAX_LENGTH);
    f("sag", sag);
    f("stiffness", stiffness);
}

void Loxo::Awake() {
    // Order matters: the last joint found becomes the free end, and the shaping code takes index 0
    // as the root.
    if (childPoints.empty())
        for (Joint* j : gameObject().GetComponentsInChildren<Joint>(true)) childPoints.emplace_back(j);
    if (!lastBody && !childPoints.empty()) lastBody = childPoints.back();
    // Without this flag the joint ignores its triggers and would not snap.
    if (lastBody) lastBody->IsLastBody = true;
    if (lastBody) newPosition = lastBody->transform().position();
    BuildSkin();
}

void Loxo::BeginGame() {
    Connector::BeginGame();
    RegisterCallbacks();
}

void Loxo::EndGame() {
    UnRegisterCallback();
    Connector::EndGame();
}

void Loxo::RegisterCallbacks() {
    if (!lastBody) return;
    // The callbacks live in another object, so they hold a Ref and test it before use instead of
    // relying on a bare this.
    Engine::Ref<Loxo> self(this);
    lastBody->SetCallbacks(
        [self](Connector* c) {
            if (self) self->Connect(c);
        },
        [self](Connector* c) {
            if (self) self->Disconnect(c);
        });
}

void Loxo::UnRegisterCallback() {
    if (lastBody) lastBody->SetCallbacks({}, {});
}

void Loxo::Connect(Connector* c) {
    if (!c || !lastBody) return;
    isConnected = true;
    newPosition = lastBody->transform().position();
    joined = c;
    c->SetConnectedPipe(BelongPipe());
    SetConnectedPipe(c->BelongPipe());
    // Joint refuses a locked inlet, so the lock keeps a second hose from snapping here. The game's
    // check comes last, when both ends know their pipes.
    c->IsLocked = true;
    IsLocked = true;
    if (Game* g = GetGame()) g->CheckStatus();
}

// Runs when the end leaves the inlet's trigger, which is later than the tear in OnDrag; until then
// both openings stay locked.
void Loxo::Disconnect(Connector* c) {
    if (!c || !c->IsConnectedWith(BelongPipe())) return;
    // Only the inlet this hose is joined to lets go: another hose's join on the same inlet stays.
    if (joined.get() != c) return;
    joined = nullptr;
    c->IsLocked = false;
    IsLocked = false;
    c->DisconnectPipe();
    DisconnectPipe();
    if (Game* g = GetGame()) g->CheckStatus();
}

// Applies the length limits first and the height limit second. With an unrotated, unscaled root at
// the origin and MAX_LENGTH 2, a finger at (3, 0) is cut to (2, 0), lowered to (2, -0.5), then
// pulled in to about (1.94, -0.5). A finger at (0, 1) is lowered to (0, -0.5) and stretched to (0,
// -1).
Engine::Vec3 Loxo::Reach(Engine::Vec3 world) const {
    if (!startPoint) return world;
    Engine::Vec3 root = startPoint->position();
    world.z = root.z;
    Engine::Vec3 v = world - root;
    float len = v.Length();
    // A finger right on the root gives no direction, so the root's down axis stands in and nothing
    // is divided by zero.
    if (len < MIN_LENGTH) v = (len > 1e-6f ? v / len : -startPoint->up()) * MIN_LENGTH;
    if (v.Length() > MAX_LENGTH) v = v.Normalized() * MAX_LENGTH;
    Engine::Vec3 point = root + v;
    Engine::Vec3 local = startPoint->InverseTransformPoint(point);
    if (local.y > MinOffset) {
        local.y = MinOffset;
        local.z = 0;
        float l = std::sqrt(local.x * local.x + local.y * local.y);
        // Dividing is possible because y is -0.5 here, which makes l at least 0.5. The scaling
        // only moves the point further down, so the height limit still holds.
        if (l < MIN_LENGTH) local = local * (MIN_LENGTH / l);
        // Lowering the point can carry it past the hose's length near the sides: keep it within reach.
        float maxX = std::sqrt(std::max(0.0f, MAX_LENGTH * MAX_LENGTH - local.y * local.y));
        local.x = std::clamp(local.x, -maxX, maxX);
        point = startPoint->TransformPoint(local);
    }
    return point;
}

void Loxo::OnPointerDown(Engine::BaseEventData* data) {
    if (!Primary(data) || !lastBody || !game || game->IsFinished()) return;
    lastBody->IncreaseTouchZoneSize();
    // Starting from where the end is keeps a press without a drag from pulling it to an old
    // target.
    newPosition = lastBody->body ? lastBody->body->position() : lastBody->transform().position();
    isTouchDown = true;
}

void Loxo::OnDrag(Engine::BaseEventData* data) {
    Engine::PointerEventData* p = Primary(data);
    if (!p || !isTouchDown || !lastBody || !startPoint || !game || game->IsFinished()) return;
    newPosition = Reach(p->worldPosition());
    Engine::Vec3 v = newPosition - startPoint->position();
    Engine::Rigidbody* body = lastBody->body.get();
    if (isConnected) {
        Engine::Vec3 at = body ? body->position() : lastBody->transform().position();
        // A joined end stays put until the target is more than 0.75 away: a pull of 0.5 leaves it
        // joined, one of 0.8 tears it off.
        if (Engine::Vec3::Distance(newPosition, at) > BREAK_DISTANCE) {
            // Torn off: the inlet lets go when the end leaves its snapping point.
            isConnected = false;
            if (body) {
                // Snap made the body kinematic; unless that is undone, HoldFreeEnd would skip it
                // after the finger lifts.
                body->SetIsKinematic(false);
                body->MovePosition(newPosition);
            } else {
                lastBody->transform().SetPosition(newPosition);
            }
        }
    } else {
        lastBody->SetNextRotation(PullThePinGame::UpAlong({-v.x, -v.y, 0}));
    }
}

void Loxo::OnPointerUp(Engine::BaseEventData* data) {
    // Unlike the press and the drag, a release is accepted after the game is finished, so the
    // touch flag and the enlarged zone are still reset.
    if (!Primary(data) || !lastBody) return;
    isTouchDown = false;
    lastBody->DecreaseTouchZone();
}

void Loxo::PhysicsStepGame(float dt) {
    Connector::PhysicsStepGame(dt);
    if (isConnected || !lastBody) return;
    // Every item has begun by now, so both pipes of a join are known.
    if (!isTouchDown && lastBody->SnapResting()) return;
    if (!isTouchDown) return;
    if (Engine::Rigidbody* body = lastBody->body.get()) {
        body->SetVelocity({});
        body->MovePosition(newPosition);
    } else {
        lastBody->transform().SetPosition(newPosition);
    }
}

void Loxo::FixedUpdate() {
    float dt = Engine::Time::fixedDeltaTime();
    HoldFreeEnd();
    FollowMiddleJoints(dt);
}

// A free end left to itself falls and swings on the hose's length, slowed a little each step.
void Loxo::HoldFreeEnd() {
    if (!lastBody || !startPoint || isTouchDown) return;
    Engine::Rigidbody* body = lastBody->body.get();
    if (!body || body->isKinematic()) return;
    Engine::Vec3 root = startPoint->position();
    // The factor applies per step, whatever the step's length: after 50 steps about 22% of the
    // speed is left.
    Engine::Vec3 p = body->position(), v = body->velocity() * 0.97f;
    p.z = root.z;
    v.z = 0;
    Engine::Vec3 d = p - root;
    float len = d.Length();
    if (len > MAX_LENGTH && len > 1e-6f) {
        Engine::Vec3 n = d / len;
        p = root + n * MAX_LENGTH;
        float out = Engine::Vec3::Dot(v, n);
        // Takes away only the outward part of the speed, so the sideways swing goes on: with n =
        // (0, -1), a speed of (1, -2) becomes (1, 0).
        if (out > 0) v -= n * out;
    }
    body->MovePosition(p);
    body->SetVelocity(v);
    Engine::Vec3 toRoot = root - p;
    if (toRoot.Length() > 1e-4f) lastBody->SetNextRotation(PullThePinGame::UpAlong(toRoot));
}

// The middle joints chase the points that give the hose its shape: leaving the root along its down axis,
// entering the free end along the end's up axis, sagging by the slack of the hose.
void Loxo::FollowMiddleJoints(float dt) {
    if (childPoints.size() != 4 || !childPoints[0] || !childPoints[3] || !childPoints[1] || !childPoints[2])
        return;
    Engine::Transform& root = childPoints[0]->transform();
    Engine::Transform& end = childPoints[3]->transform();
    Engine::Vec3 a = root.position(), d = end.position();
    float span = Engine::Vec3::Distance(a, d);
    float reach = std::max(span, 0.1f) / 3.0f;
    // Runs from 0 for a fully stretched hose toward 1 as its ends meet. With MAX_LENGTH 2 and a
    // span of 1.2 it is 0.8, so a sag of 0.6 lowers the targets by 0.48. The max keeps an
    // overstretched span from putting a negative number under the root.
    float slack = std::sqrt(std::max(0.0f, MAX_LENGTH * MAX_LENGTH - span * span)) / MAX_LENGTH;
    Engine::Vec3 down{0, -sag * slack, 0};
    Engine::Vec3 targets[2] = {a - root.up() * reach + down, d + end.up() * reach + down};
    if (middleVelocity.size() != 2) middleVelocity.assign(2, {});
    // Critical damping for a spring of unit mass: the joints settle on their targets without
    // bouncing, and changing stiffness keeps it so.
    float damping = 2.0f * std::sqrt(stiffness);
    for (int i = 0; i < 2; ++i) {
        Engine::Transform& t = childPoints[static_cast<size_t>(i) + 1]->transform();
        Engine::Vec3 p = t.position();
        Engine::Vec3& vel = middleVelocity[static_cast<size_t>(i)];
        // The speed is updated before the position uses it, which keeps the spring steadier than
        // the opposite order.
        vel += ((targets[i] - p) * stiffness - vel * damping) * dt;
        p += vel * dt;
        p.z = a.z;
        t.SetPosition(p);
    }
    // Each middle joint's cross-section faces along the hose, its up axis toward the root.
    Engine::Vec3 m1 = childPoints[1]->transform().position(), m2 = childPoints[2]->transform().position();
    Engine::Vec3 back1 = a - m2, back2 = m1 - d;
    if (back1.Length() > 1e-4f) childPoints[1]->SetNextRotation(PullThePinGame::UpAlong(back1));
    if (back2.Length() > 1e-4f) childPoints[2]->SetNextRotation(PullThePinGame::UpAlong(back2));
}

void Loxo::BuildSkin() {
    auto* filter = GetComponent<Engine::MeshFilter>();
    if (!filter) return;
    mesh = std::make_shared<Engine::Mesh>();
    vertices.assign(ROWS * COLUMNS, {});
    // Shading around the tube, seen from the side: dark at the silhouette, a bright band facing the viewer.
    std::vector<Engine::Color> colors;
    colors.reserve(ROWS * COLUMNS);
    for (int i = 0; i < ROWS; ++i)
        for (int k = 0; k < COLUMNS; ++k) {
            // The last column lands on the same angle as the first, a full turn on, so the tube
            // closes without triangles from column 9 back to column 0.
            float theta = static_cast<float>(k) / (COLUMNS - 1) * 2.0f * Engine::Mathf::PI;
            float front = std::max(0.0f, -std::sin(theta));
            float shade = 0.32f + 0.68f * front;
            float gloss = std::pow(front, 8.0f) * 0.55f;
            colors.push_back({shade + gloss, shade + gloss, shade + gloss, 1});
        }
    std::vector<int> tris;
    tris.reserve(486);
    for (int n = 0; n <= 88; ++n) {
        // A quad starting in the last column would run into the next ring. Skipping those leaves 9
        // × 9 quads of 6 indices, the 486 reserved.
        if (n % COLUMNS == COLUMNS - 1) continue;
        tris.insert(tris.end(), {n, n + 1, n + COLUMNS, n + COLUMNS, n + 1, n + COLUMNS + 1});
    }
    // The positions must be in the mesh before RecalculateNormals derives the normals from them.
    UpdateSkin();
    mesh->SetColors(std::move(colors));
    mesh->SetTriangles(std::move(tris));
    mesh->RecalculateNormals();
    filter->mesh = mesh;
}

void Loxo::UpdateSkin() {
    if (!mesh || childPoints.size() != 4) return;
    Engine::Transform* cps[4];
    for (int j = 0; j < 4; ++j) {
        if (!childPoints[static_cast<size_t>(j)]) return;
        cps[j] = &childPoints[static_cast<size_t>(j)]->transform();
        if (cps[j]->childCount() < COLUMNS) return;
    }
    Engine::Transform& self = transform();
    Engine::Vec3 ring[4][COLUMNS];
    // The rings are taken into the hose's own space, the one its mesh is drawn in. Point k of the
    // four rings then serves as the control points of one line along the tube.
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < COLUMNS; ++k)
            ring[j][k] = self.InverseTransformPoint(cps[j]->GetChild(static_cast<size_t>(k))->position());
    for (int i = 0; i < ROWS; ++i) {
        float t = static_cast<float>(i) / (ROWS - 1);
        for (int k = 0; k < COLUMNS; ++k)
            vertices[static_cast<size_t>(i * COLUMNS + k)] =
                Bezier(ring[0][k], ring[1][k], ring[2][k], ring[3][k], t);
    }
    // Every frame: copied into the mesh's own list, which keeps its room (SetVertices would take a new one).
    mesh->vertices.assign(vertices.begin(), vertices.end());
}

void Loxo::LateUpdate() {
    UpdateSkin();
}

}  // namespace WaterPipeGame
