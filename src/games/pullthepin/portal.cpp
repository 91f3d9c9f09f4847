/*
 * Moves characters between two linked portals without sending them straight back. BeginGame gives
 * each portal its linker; from then on a character's trigger entry is either a fresh departure,
 * which is recorded and transported, or the arrival of a recorded one, which only clears the
 * record. The two lists in the linker are the whole memory of who is in transit.
 */
#include "games/pullthepin/portal.h"

#include <algorithm>

#include "games/pullthepin/character.h"
#include "platform/engine/engine.h"
#include "platform/physics2d/collider2d.h"
#include "platform/render/particle_system.h"

namespace PullThePinGame {

QUARTET_COMPONENT(PortalItem, "PullThePinGame.PortalItem", GameItem);
QUARTET_COMPONENT(PortalLinker, "PullThePinGame.PortalLinker", GameItem);

namespace {
bool Contains(const std::vector<Engine::Ref<Character>>& list, const Character* c) {
    return std::any_of(list.begin(), list.end(),
                       [c](const Engine::Ref<Character>& r) { return r.get() == c; });
}
}  // namespace

void PortalItem::Serialize(Engine::Fields& f) {
    f("activeFX", activeFX);
}

void PortalItem::Awake() {
    characterLayer = Engine::Layers::NameToLayer("Character");
}

void PortalItem::SetLinker(PortalLinker* l) {
    linker = l;
}

void PortalItem::TriggerActiveFX() {
    if (!activeFX) return;
    if (activeFX->isPlaying()) activeFX->Stop(true, Engine::ParticleSystem::STOP::STOP_EMITTING_AND_CLEAR);
    activeFX->Play();
}

void PortalItem::OnTriggerEnter2D(Engine::Collider2D& other) {
    // Until the linker's BeginGame has run there is no linker, and entries are ignored.
    PortalLinker* l = linker.get();
    // A character meets things through its trigger; its solid colliders would report the same entry again.
    if (!l || !other.isTrigger() || other.gameObject().layer != characterLayer) return;
    Character* c = other.gameObject().GetComponent<Character>();
    if (!c) return;
    // Arrival has to be tested first: a character sent from A enters B's trigger, is found in
    // APortalHit and removed, so its next entry at B counts as a departure.
    if (l->IsCharacterTransportFromOtherSide(c, this)) {
        l->RemoveTransportCharacter(c, this);
        return;
    }
    l->StartTransportCharacter(c, this);
}

void PortalLinker::Serialize(Engine::Fields& f) {
    f("portalA", portalA);
    f("portalB", portalB);
}

void PortalLinker::BeginGame() {
    GameItem::BeginGame();
    if (portalA) portalA->SetLinker(this);
    if (portalB) portalB->SetLinker(this);
}

std::vector<Engine::Ref<Character>>& PortalLinker::ListOf(PortalItem* p) {
    return p == portalA.get() ? APortalHit : BPortalHit;
}

PortalItem* PortalLinker::OtherOf(PortalItem* p) const {
    return p == portalA.get() ? portalB.get() : portalA.get();
}

bool PortalLinker::IsCharacterTransportFromOtherSide(Character* c, PortalItem* at) const {
    const auto& list = at == portalB.get() ? APortalHit : BPortalHit;
    return Contains(list, c);
}

void PortalLinker::RemoveTransportCharacter(Character* c, PortalItem* at) {
    auto& list = at == portalB.get() ? APortalHit : BPortalHit;
    // Entries whose character no longer exists are dropped in the same pass.
    std::erase_if(list, [c](const Engine::Ref<Character>& r) { return !r || r.get() == c; });
}

void PortalLinker::StartTransportCharacter(Character* c, PortalItem* from) {
    PortalItem* to = OtherOf(from);
    if (!c || !to) return;
    auto& list = ListOf(from);
    // The record is made before the move, so that the entry at the far portal finds it; the check
    // keeps one entry per character.
    if (!Contains(list, c)) list.emplace_back(c);
    Engine::Vec3 at = to->transform().position();
    // Only x and y come from the far portal; the character keeps its own depth.
    at.z = c->transform().position().z;
    c->TransportTo(at);
    if (portalA) portalA->TriggerActiveFX();
    if (portalB) portalB->TriggerActiveFX();
}

}  // namespace PullThePinGame
