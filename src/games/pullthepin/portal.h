#pragma once
// Pairs of portals: a character that walks into one comes out at the other and is not sent back by the one
// it comes out of; it can go through again later, either way. The linker keeps, per side, the characters
// that went in there and have not yet been seen arriving on the other side.
#include <vector>

#include "games/pullthepin/game_item.h"

namespace Engine {
class ParticleSystem;
class Collider2D;
}  // namespace Engine

namespace PullThePinGame {

class Character;
class PortalLinker;

class PortalItem : public GameItem {
public:
    void Serialize(Engine::Fields& f) override;
    void Awake() override;
    void OnTriggerEnter2D(Engine::Collider2D& other) override;

    void SetLinker(PortalLinker* l);
    PortalLinker* Linker() const { return linker.get(); }
    // Restarts the portal's swirl.
    void TriggerActiveFX();

    Engine::Ref<Engine::ParticleSystem> activeFX;

private:
    Engine::Ref<PortalLinker> linker;
    int characterLayer = -1;
};

class PortalLinker : public GameItem {
public:
    void Serialize(Engine::Fields& f) override;
    void BeginGame() override;

    // True when `c` went in through the portal other than `at` and is arriving at `at` now.
    bool IsCharacterTransportFromOtherSide(Character* c, PortalItem* at) const;
    void RemoveTransportCharacter(Character* c, PortalItem* at);
    // Sends `c`, which walked into `from`, to the other portal.
    void StartTransportCharacter(Character* c, PortalItem* from);

    const std::vector<Engine::Ref<Character>>& APortalHits() const { return APortalHit; }
    const std::vector<Engine::Ref<Character>>& BPortalHits() const { return BPortalHit; }

    Engine::Ref<PortalItem> portalA, portalB;

private:
    std::vector<Engine::Ref<Character>>& ListOf(PortalItem* p);
    PortalItem* OtherOf(PortalItem* p) const;

    std::vector<Engine::Ref<Character>> APortalHit, BPortalHit;
};

}  // namespace PullThePinGame
