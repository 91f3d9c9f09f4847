/*
 * Destroys two touching drops of different kinds together, one for one, and removes a drop that
 * enters a dead zone. Both ways out end in itemDeadEvent, which lets whoever created the drop
 * count its losses.
 */
#include "games/pullthepin/water2d/drop_item.h"

#include "games/pullthepin/game.h"
#include "platform/engine/engine.h"
#include "platform/phone/haptic_feedback.h"
#include "platform/physics2d/collider2d.h"

namespace PullThePinGame::Water2D {

QUARTET_COMPONENT(DropItem, "PullThePinGame.Water2D.DropItem", GameItem);

void DropItem::Serialize(Engine::Fields& f) {
    f.Enum("dropType", dropType,
           {{"WATER", DROP_TYPE::WATER},
            {"LAVA", DROP_TYPE::LAVA},
            {"PAPER", DROP_TYPE::PAPER},
            {"GAS", DROP_TYPE::GAS}});
}

void DropItem::Awake() {
    paperLayer = Engine::Layers::NameToLayer("EndPoint");
    waterLayer = Engine::Layers::NameToLayer("Water");
    deadZoneLayer = Engine::Layers::NameToLayer("DeadZone");
}

void DropItem::OnCollisionEnter2D(Engine::Collision2D& collision) {
    // A burned drop is already gone: it takes no second drop with it (drop for drop).
    if (dropType == DROP_TYPE::GAS || isBurned || !collision.collider) return;
    Engine::GameObject& other = collision.collider->gameObject();
    // Paper lies on the EndPoint layer, so both layers are let through; the DropItem lookup then
    // sorts out end points that are not drops.
    if (other.layer != waterLayer && other.layer != paperLayer) return;
    DropItem* drop = other.GetComponent<DropItem>();
    if (!drop || drop == this || drop->isBurned || drop->dropType == dropType) return;
    // Gas drops never take part, whichever side reports the contact.
    if (drop->dropType == DROP_TYPE::GAS) return;
    // Both flags are set within this one call, so when the other drop reports the same contact it
    // finds itself burned and returns.
    SelfBurned();
    drop->SelfBurned();
}

void DropItem::OnTriggerEnter2D(Engine::Collider2D& other) {
    if (other.gameObject().layer != deadZoneLayer) return;
    Delete();
    if (itemDeadEvent) itemDeadEvent();
}

void DropItem::SelfBurned() {
    if (isBurned) return;
    isBurned = true;
    if (game) game->GenerateSmokeFXAt(transform().position());
    Engine::Phone::HapticFeedback::Generate(Engine::Phone::UIFeedbackType::ImpactLight);
    // itemDeadEvent is still read after this, so Delete must not free the object at once.
    Delete();
    if (itemDeadEvent) itemDeadEvent();
}

}  // namespace PullThePinGame::Water2D
