#pragma once
// Fixed guns: each looks along its barrel (from the gun toward its muzzle point) every frame and fires once
// at the first live character or bomb in its line; a wall, a pin or an obstacle in front keeps it waiting.
// The fire gun sets the character on fire, the freeze gun freezes it; a bomb in the line explodes. A gun
// is gone 0.6 s after it fired; its flame or frost blast stops emitting then and fades out over BLAST_FADE.
#include "audio/sound_ids.h"
#include "games/pullthepin/dissolve.h"
#include "games/pullthepin/game_item.h"
#include "platform/engine/coroutine.h"

namespace PullThePinGame {

class Character;

class Gun : public GameItem {
public:
    static constexpr float CHECK_DISTANCE = 10.0f;
    static constexpr float BLAST_FADE = 0.5f;

    void Serialize(Engine::Fields& f) override;
    void Awake() override;
    void BeginGame() override;
    void UpdateGame(float dt) override;

    bool IsHitSomeThing() const { return isHitSomeThing; }

    int raycastMask = 1;
    Engine::Ref<Engine::Transform> tfCheckingPoint;
    Engine::Ref<Engine::Transform> tfIcon;

protected:
    // The kind's reaction to a live character first in line.
    virtual void HitCharacter(Character& c) = 0;
    // Firing, once: the blast object stays in the level, the gun goes 0.6 s later.
    void Fire(Engine::GameObject* blast, ExSoundIDs sound, bool explodeAtGun);
    Engine::Co Leaving();

    bool isHitSomeThing = false;
    Engine::Ref<Engine::GameObject> firedBlast;
};

// Put on a blast whose gun has gone: stops its particles from emitting, fades its sprites out over
// `seconds` (game time, whether or not the level still runs) and then removes it.
class BlastFade : public Engine::Component {
public:
    void Begin(float seconds);
    void Update() override;

private:
    Dissolve fade;
    float duration = 0.5f, elapsed = 0;
};

class FireGun : public Gun {
public:
    void Serialize(Engine::Fields& f) override;
    void BeginGame() override;

    Engine::Ref<Engine::GameObject> objFire;

protected:
    void HitCharacter(Character& c) override;
};

class FreezeGun : public Gun {
public:
    // The frost put on the victim sits this high above its feet and melts after 1 s.
    static constexpr float FROST_HEIGHT = 0.85f;
    static constexpr float FROST_LIFE = 1.0f;

    void Serialize(Engine::Fields& f) override;
    void BeginGame() override;

    Engine::Ref<Engine::GameObject> objFreeze;
    Engine::Ref<Engine::GameObject> objFreezeFX;

protected:
    void HitCharacter(Character& c) override;
};

}  // namespace PullThePinGame
