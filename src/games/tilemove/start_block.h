#pragma once
// The runner's tile. The runner faces the side the path starts by; once the controller hands it the
// traced path it walks the waypoints leg by leg, turning toward each, until the goal's trigger stops it
// (a win) or it runs out of waypoints (a win as well). Level objects may harm it (death or capture), which
// ends the level as lost when the death animation ends.
#include <vector>

#include "games/cast/emoji_handler.h"
#include "games/tilemove/direction.h"
#include "games/tilemove/game_item.h"
#include "platform/engine/math.h"

namespace Engine {
class Animator;
class Collider;
class ParticleSystem;
class Transform;
}  // namespace Engine
namespace PullThePinGame {
class HumanAnimationCatcher;
}

namespace TileMoveGame {

class StartBlock : public GameItem {
public:
    static constexpr float MOVING_RATE = 3.0f;
    static constexpr float ROTATE_RATE = 10.0f;
    static constexpr float STEP_SPEED = 1.5f;  // of the side step at the win, units a second

    void Serialize(Engine::Fields& f) override;
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void UpdateGame(float dt) override;
    void OnTriggerEnter(Engine::Collider& other) override;

    void StartMoving(const std::vector<Engine::Vec3>& list);
    Engine::Vec3 GetRayCastDir() const { return DirectionVector(raycastDir); }
    Engine::Vec3 RaycastPosition() const;
    void TriggerDead(bool triggerHitParticle);
    void TriggerBeingCatched();

    bool IsFinished() const { return isFinished; }
    bool IsDead() const { return isDead; }
    int LastIndex() const { return lastIndex; }
    const std::vector<Engine::Vec3>& Positions() const { return positions; }
    // Room for a path of up to `points` points, made before play.
    void ReservePath(size_t points) { positions.reserve(points); }
    Engine::Quat CharacterRot() const { return characterRot; }

    // Scene data.
    DIRECTION raycastDir = DIRECTION::TOP;
    Engine::Ref<Engine::Animator> animator;
    Engine::Ref<PullThePinGame::HumanAnimationCatcher> catcher;
    Engine::Ref<Engine::Transform> display;
    Engine::Ref<Engine::Transform> character;
    Engine::Ref<PullThePinGame::EmojiHandler> emoji;
    Engine::Ref<Engine::ParticleSystem> pHit;
    // On arrival the runner's display steps this far (world units) to stand beside the goal, not before it.
    Engine::Vec3 arriveStep{};

private:
    void NextLeg();
    void Emote(PullThePinGame::EmojiHandler::EMOJI e);
    void Trigger(const char* name);

    Engine::Quat characterRot{};
    std::vector<Engine::Vec3> positions;
    int lastIndex = -1;
    Engine::Vec3 startPosition{}, nextPosition{}, direction{}, offset{};
    float distance = 0;
    bool walking = false;  // a leg is open
    bool isFinished = false;
    bool isDead = false;
    Engine::Vec3 stepLeft{};
    int deadEndListener = 0;
    int endPointLayer = -1;
};

// The goal's tile: the goal waits here and cheers when the runner arrives.
class EndBlock : public GameItem {
public:
    void Serialize(Engine::Fields& f) override;
    void Update() override;
    void TriggerWin();
    Engine::Vec3 RaycastPosition() const;

    DIRECTION raycastDir = DIRECTION::BOTTOM;
    Engine::Ref<Engine::Animator> animator;
    Engine::Ref<PullThePinGame::EmojiHandler> emoji;
    Engine::Ref<Engine::Transform> display;
    // At the win the goal's display steps this far (world units), to stand beside the runner.
    Engine::Vec3 winStep{};

private:
    Engine::Vec3 stepLeft{};
};

}  // namespace TileMoveGame
