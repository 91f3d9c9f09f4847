/*
 * Draws a rope between a holder and an item and lets go when it is cut. Update makes the line
 * follow the item until CheckCut finds a swipe crossing it and calls CutTheRope, which releases
 * the joint and passes the body's velocity to the bound calls and then to onCut. A cut is final:
 * isRopeCut stops further drawing and cutting.
 */
#include "games/pullthepin/rope_item.h"

#include "base/core_utils.h"
#include "games/pullthepin/character.h"
#include "games/pullthepin/game.h"
#include "platform/engine/engine.h"
#include "platform/physics2d/collider2d.h"
#include "platform/physics2d/distance_joint2d.h"
#include "platform/physics2d/rigidbody2d.h"
#include "platform/render/line_renderer.h"

namespace PullThePinGame {

QUARTET_COMPONENT(RopeItem, "PullThePinGame.RopeItem", GameItem);
QUARTET_METHOD(RopeItem, "CutTheRope", &RopeItem::CutTheRope);

void RopeItem::Serialize(Engine::Fields& f) {
    f("ropeLine", ropeLine);
    f("holder", holder);
    f("item", item);
    f("distanceJoint", distanceJoint);
    f("RopeCutEvent", RopeCutEvent);
}

void RopeItem::Awake() {
    if (ropeLine && holder && item) {
        ropeLine->SetPositionCount(2);
        ropeLine->SetPosition(0, holder->position());
        ropeLine->SetPosition(1, item->position());
    }
    deadZoneLayer = Engine::Layers::NameToLayer("DeadZone");
}

void RopeItem::BeginGame() {
    GameItem::BeginGame();
    if (game) game->AddRopeItem(this);
}

void RopeItem::Update() {
    if (isRopeCut || !ropeLine || !item || ropeLine->positionCount() < 2) return;
    // Only the item's end is refreshed; the holder's end keeps the position set in Awake.
    ropeLine->SetPosition(1, item->position());
}

void RopeItem::CheckCut(Engine::Vec3 from, Engine::Vec3 to) {
    if (isRopeCut || !holder || !item) return;
    if (Quorbel::CoreUtils::IsIntersect2D(from, to, holder->position(), item->position())) CutTheRope();
}

void RopeItem::CutTheRope() {
    if (isRopeCut) return;
    if (distanceJoint) distanceJoint->SetEnabled(false);
    if (ropeLine) ropeLine->SetPositionCount(0);
    // Set before the event goes out, so a listener that calls CutTheRope again returns at once.
    isRopeCut = true;
    Engine::Rigidbody2D* rb = distanceJoint ? distanceJoint->GetComponent<Engine::Rigidbody2D>() : nullptr;
    // Without a joint, or without a body beside it, the rope is cut silently: no event is raised
    // and cutEvents stays 0.
    if (!rb) return;
    Engine::Vec2 v = rb->velocity();
    ++cutEvents;
    for (const auto& call : RopeCutEvent.calls) {
        Engine::GameObject* target = call.target.get();
        if (!target) continue;
        if (call.method == "TriggerUnTie") {
            if (auto* c = target->GetComponent<Character>()) c->TriggerUnTie(v);
            continue;
        }
        for (auto& comp : target->components()) {
            // An empty component name accepts any component; the first accepted one that has the
            // method is invoked and the rest are skipped.
            if (!call.component.empty() && !Engine::TypeRegistry::IsOfType(*comp, call.component)) continue;
            if (const auto* m = Engine::TypeRegistry::FindMethod(*comp, call.method)) {
                (*m)(*comp, call.argument);
                break;
            }
        }
    }
    if (onCut) onCut(v);
}

void RopeItem::OnTriggerEnter2D(Engine::Collider2D& other) {
    if (deadZoneLayer >= 0 && other.gameObject().layer == deadZoneLayer) Delete();
}

}  // namespace PullThePinGame
