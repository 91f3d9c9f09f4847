#pragma once
// A pin: a bar the player pulls out along its own axis. Locked while another pin lies in its way out (it
// only shakes when touched), it slides to its target point when pulled, eases back when it runs into
// another pin, and, as an elevator, swaps its two ends at each arrival.
#include <vector>

#include "games/pullthepin/game_item.h"
#include "platform/engine/coroutine.h"
#include "platform/engine/math.h"
#include "platform/input/pointer_event.h"

namespace Engine {
class Rigidbody2D;
class Collider2D;
struct RaycastHit2D;
}  // namespace Engine

namespace PullThePinGame {

class PinShape;

// Level data binds the pin collider's pointer events (an event trigger) to OnPointerDown, OnDrag,
// OnPointerUp and OnClick; any pointer pulls a pin.
class Pin : public GameItem {
public:
    enum class STATE : int {
        NONE = -1,
        ACTIVE = 0,
        LOCKED = 1,
        DONE = 2,
        RUNNING = 3,
        GO_BACK = 4,
        SWITCH_DIR = 5
    };

    static constexpr float ROTATE_RATE = 50.0f;
    static constexpr float GOBACK_TIMER = 0.25f;
    static constexpr float MAX_DISTANCE = 0.5f;
    // A pin that has reached its target fades out over this long and is then gone (its colliders with it),
    // so that used pins do not hang about the level.
    static constexpr float LEAVE_TIMER = 0.3f;

    void Serialize(Engine::Fields& f) override;
    void OnTriggerEnter2D(Engine::Collider2D& other) override;

    void BeginGame() override;
    void UpdateGame(float dt) override;

    virtual bool HasBlockedTarget();
    bool IsHit(const std::vector<Engine::RaycastHit2D>& hits) const;
    void SetState(STATE s);
    void TriggerUnlocked();
    void TriggerLocked() {}

    // Each takes the generic event data and uses it only when it is pointer data.
    void OnPointerDown(Engine::BaseEventData* data);
    void OnPointerUp(Engine::BaseEventData* data);
    void OnDrag(Engine::BaseEventData* data);
    void OnClick(Engine::BaseEventData* data = nullptr);

    STATE GetState() const { return state; }
    Engine::Vec3 DefaultPos() const { return defaultPos; }
    Engine::Vec3 DestinationPos() const { return destinationPos; }
    Engine::Vec3 PullDirection() const { return direction; }
    float GetRaycastLength() const { return RaycastLength; }
    bool IsShaking() const { return shakeHandle.IsRunning(); }
    bool HasLeft() const { return !gameObject().activeSelf(); }

    // Scene data.
    bool IsElevator = true;
    Engine::Ref<Engine::Transform> knot;
    std::vector<Engine::Color> knotColors;
    Engine::Ref<Engine::Rigidbody2D> body;
    Engine::Ref<Engine::Transform> startPin, middlePin, endPin;
    Engine::Ref<PinShape> pinShape;
    Engine::Ref<Engine::Transform> targetPoint;
    float MOVE_TIMER = 0.5f;
    float blockedDistance = 0;
    float RaycastLength = 5.0f;

protected:
    // Casts along the pull direction (or any direction) against other pins' bodies.
    bool CastBlocked(Engine::Vec3 from, Engine::Vec3 dir, float length) const;
    void MoveBody(Engine::Vec3 p);
    void UpdateArrowDirection();
    Engine::Co Leaving();
    void SetArrowColor(int index);

    Engine::Quat nextArrowDirection{};
    Engine::Vec3 defaultPos{}, currentPos{}, destinationPos{};
    float ticker = 0;
    int colliderLayer = -1;
    STATE state = STATE::NONE;
    Engine::CoroutineHandle shakeHandle;
    bool isTouchDown = false;
    float startDot = 0, nextDot = 0;
    Engine::Vec3 direction{};
};

// A pin that carries two platforms; the platforms' ends take part in the path test too.
class CavePin : public Pin {
public:
    void Serialize(Engine::Fields& f) override;
    bool HasBlockedTarget() override;

    Engine::Ref<Engine::Transform> upperPlatform, uLeftEnd, uRightEnd, lowerPlatform, lLeftEnd, lRightEnd;
};

}  // namespace PullThePinGame
