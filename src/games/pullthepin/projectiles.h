#pragma once
// The four thrown projectiles and their effects:
//   Booger (BullyGuy): sticks to the hero and makes him panic; elsewhere it only splats and fades.
//   Football (FootballPlayer): puts the character it hits in pain, bounces back off what it hit and fades.
//   PoisonBottle (MadScientist): turns into ducks every character within explodeRadius to either side that
//     no ground or pin shields.
//   SandWich (TopHatGuy): turns the character it hits into a fat guy.
// A human or the hero turned into a duck or a fat guy loses the level (the controller's sub-characters).
#include <vector>

#include "games/pullthepin/bullet.h"
#include "games/pullthepin/dissolve.h"
#include "platform/physics2d/physics2d.h"

namespace Engine {
class Animator;
class Rigidbody2D;
class Collider2D;
class SpriteRenderer;
}  // namespace Engine

namespace PullThePinGame {

class Character;

// What booger and football share: a spin while flying and a 1 s fade after the hit, from 0.5 s on.
class FadingBullet : public Bullet {
public:
    static constexpr float DISAPPEAR_TIMER = 1.0f;

    void Serialize(Engine::Fields& f) override;
    void BeginGame() override;
    void UpdateGame(float dt) override;

    float DissolveAmount() const { return dissolve.Amount(); }

    Engine::Ref<Engine::Animator> rotationAnimatior;
    // The parts that fade; empty: every sprite under the display.
    std::vector<Engine::Ref<Engine::SpriteRenderer>> meshRenderer;

protected:
    // The hit: stops the spin and starts the fade's clock.
    void StartFade();
    // False while the fade must not run (a booger stuck to the hero stays).
    virtual bool Fades() const { return true; }

    Dissolve dissolve;
    float ticker = 0;
};

class Booger : public FadingBullet {
public:
    void Explode(Engine::GameObject* hit) override;
    bool IsHitCharacter() const { return isHitCharacter; }

protected:
    bool Fades() const override { return !isHitCharacter; }

private:
    bool isHitCharacter = false;
};

class Football : public FadingBullet {
public:
    static constexpr float bounceBackForce = 500.0f;

    void Serialize(Engine::Fields& f) override;
    void BeginGame() override;
    void Explode(Engine::GameObject* hit) override;

    Engine::Ref<Engine::Rigidbody2D> body;
    Engine::Ref<Engine::Collider2D> hitCollider, groundCollider;
};

class PoisonBottle : public Bullet {
public:
    void Serialize(Engine::Fields& f) override;
    void Explode(Engine::GameObject* hit) override;
    // Turns into ducks the characters found along one cast's hits, nearest first, up to a wall or a pin.
    void CheckHitsObj(const std::vector<Engine::RaycastHit2D>& hits);
    void HitCharacter(Character* c);

    float explodeRadius = 0.5f;
};

class SandWich : public Bullet {
public:
    void Explode(Engine::GameObject* hit) override;
};

}  // namespace PullThePinGame
