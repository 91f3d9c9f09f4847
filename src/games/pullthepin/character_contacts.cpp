// How a character reacts to what enters its trigger: dead zones, other characters, end points, heavy
// obstacles and the toilet, and drops of lava and gas.
#include <algorithm>

#include "audio/sound_system.h"
#include "games/pullthepin/character.h"
#include "games/pullthepin/game.h"
#include "games/pullthepin/obstacle_item.h"
#include "games/pullthepin/water2d/drop_item.h"
#include "platform/engine/engine.h"
#include "platform/physics2d/collider2d.h"
#include "platform/physics2d/physics2d.h"
#include "platform/physics2d/rigidbody2d.h"

namespace PullThePinGame {

// Dispatches by the layer of the object touched. Contacts are dropped before BeginGame, from other
// scenes, and while the character is tied, being flushed, burning or freezing, so those sequences
// run to their end undisturbed. OnTriggerStay2D calls this again for waiting contacts, so the same
// checks apply to them.
void Character::OnTriggerEnter2D(Engine::Collider2D& other) {
    if (!isGameBegin) return;
    Engine::GameObject& go = other.gameObject();
    if (go.scene() != gameObject().scene()) return;
    if (state == STATE::FLUSHING || IsTiedUp() || isOnFire || isOnFreeze) return;
    int layer = go.layer;
    if (layer == deadZoneLayer) {
        TriggerHitDeadZone();
    } else if (layer == characterLayer || layer == girlCharacterLayer) {
        MeetCharacter(other);
    } else if (layer == safeAreaLayer) {
        TriggerHitEndPoint(&go.transform());
    } else if (layer == obstacleLayer) {
        ReactToObstacle(other);
    } else if (layer == waterLayer || layer == gasLayer) {
        ReactToDrop(go);
    }
}

void Character::MeetCharacter(Engine::Collider2D& other) {
    // A character already taken out of play (won, caught or dead: on "Ghost") meets no one any more, even
    // through contacts found in the same physics step as the change.
    if (gameObject().layer == Engine::Layers::NameToLayer(GHOST_LAYER)) return;
    // The collider may sit on a child, hence the search upwards. Objects on these layers that
    // belong to no character, and this character's own colliders, end here.
    Character* c = other.gameObject().GetComponentInParent<Character>();
    if (!c || c == this) return;
    auto pending = std::find_if(blockedContacts.begin(), blockedContacts.end(),
                                [&](const Engine::Ref<Character>& r) { return r.get() == c; });
    // A blocked contact is stored once, however often it is seen again, and stays stored until the
    // way is clear or the contact ends.
    if (!NothingSolidBetween(*c)) {
        if (pending == blockedContacts.end()) blockedContacts.emplace_back(c);
        return;
    }
    // Removed before the reaction, so that it fires once and the iterator is not used after the
    // reaction may have changed the list.
    if (pending != blockedContacts.end()) blockedContacts.erase(pending);
    TriggerHitOtherCharacter(c);
}

// Casts from one node position to the other and looks through all hits, since the first may be one
// that does not count.
bool Character::NothingSolidBetween(const Character& other) const {
    const Engine::Vec2 from = transform().position().xy(), to = other.transform().position().xy();
    const Engine::Vec2 d = to - from;
    const float length = d.Length();
    // Nodes at practically the same spot have nothing between them, and the division below would
    // fail at length 0. From (0, 0) to (3, 4) the length is 5 and the direction (0.6, 0.8).
    if (length < 1e-4f) return true;
    const int solid = Engine::Layers::GetMask({GROUND_LAYER, "PinBody"});
    for (const Engine::RaycastHit2D& hit :
         Engine::Physics2D::RaycastAll(from, d * (1.0f / length), length, solid)) {
        if (!hit.collider || hit.collider->isTrigger()) continue;
        const Character* owner = hit.collider->gameObject().GetComponentInParent<Character>();
        // Colliders of the two characters themselves do not block. Those of a third character do
        // if they are on one of the solid layers.
        if (owner == this || owner == &other) continue;
        return false;
    }
    return true;
}

void Character::OnTriggerStay2D(Engine::Collider2D& other) {
    // Only a contact that waited behind something solid is looked at again.
    if (blockedContacts.empty() || !isGameBegin) return;
    Character* c = other.gameObject().GetComponentInParent<Character>();
    if (!c || std::none_of(blockedContacts.begin(), blockedContacts.end(),
                           [&](const Engine::Ref<Character>& r) { return r.get() == c; }))
        return;
    OnTriggerEnter2D(other);
}

// Ends the wait for this character, so a later touch starts afresh. References that have become
// empty are cleared out in the same pass.
void Character::OnTriggerExit2D(Engine::Collider2D& other) {
    if (blockedContacts.empty()) return;
    Character* c = other.gameObject().GetComponentInParent<Character>();
    std::erase_if(blockedContacts, [&](const Engine::Ref<Character>& r) { return !r || r.get() == c; });
}

void Character::ReactToObstacle(Engine::Collider2D& other) {
    ObstacleItem* obstacle = other.gameObject().GetComponentInParent<ObstacleItem>();
    if (!obstacle) return;
    switch (obstacle->Type) {
        case OBSTACLE_TYPE::TOILET: {
            auto* toilet = dynamic_cast<Toilet*>(obstacle);
            if (!toilet) return;
            // Stored before SetState, which reads the flush point from it. An occupied toilet is
            // let go again and the character carries on.
            hitObstacle = toilet;
            if (toilet->IsOccupied()) {
                hitObstacle.reset();
                return;
            }
            // Marked at once, so a second character that touches the toilet is turned away above.
            toilet->SetOccupied(true);
            SetState(STATE::FLUSHING);
            return;
        }
        case OBSTACLE_TYPE::ANVIL:
        case OBSTACLE_TYPE::ROLLING_ROCK: {
            // The speed counts in any direction and must exceed the limit: a velocity of (1.5, 2)
            // has length 2.5 and does no harm, while (0, -3) crushes.
            if (!obstacle->body || obstacle->body->velocity().Length() <= HEAVY_HIT_SPEED) return;
            if (auto* s = SoundSystem::Instance()) {
                if (obstacle->Type == OBSTACLE_TYPE::ANVIL)
                    s->PlaySFX(ExSoundIDs::SFX_ANVIL);
                else
                    s->PlayRandomSFX(ExSoundIDs::SFX_IMPACT_HARD_1, ExSoundIDs::SFX_IMPACT_HARD_3);
            }
            if (game && deadFXPoint) game->GenerateHitFXAt(deadFXPoint->position());
            TriggerDead();
            return;
        }
    }
}

// The drop's own type decides, not its layer. Gas and lava kill, lava also leaves smoke at the
// character's position, and other drops have no effect here.
void Character::ReactToDrop(Engine::GameObject& other) {
    auto* drop = other.GetComponent<Water2D::DropItem>();
    if (!drop) return;
    switch (drop->dropType) {
        case Water2D::DROP_TYPE::GAS:
            TriggerDead();
            break;
        case Water2D::DROP_TYPE::LAVA:
            TriggerDead();
            if (game) game->GenerateSmokeFXAt(transform().position());
            break;
        default:
            break;
    }
}

}  // namespace PullThePinGame
