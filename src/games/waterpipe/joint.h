#pragma once
// One control joint of a hose. Every joint turns smoothly toward its next rotation; the free end (the last
// joint) also carries the touch zone the finger grabs and the trigger that snaps onto an inlet's snapping
// point (a collider on the layer "InputPoint").
#include <functional>

#include "games/waterpipe/game_item.h"
#include "platform/engine/math.h"

namespace Engine {
class Rigidbody;
class BoxCollider2D;
class Collider;
}  // namespace Engine

namespace WaterPipeGame {

class Connector;

class Joint : public GameItem {
public:
    static constexpr float ROTATION_RATE = 5.0f;
    static constexpr float TOUCH_SIZE = 50.0f;

    void Serialize(Engine::Fields& f) override;
    void Awake() override;
    void UpdateGame(float dt) override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

    // The touch zone grows while the finger holds the end, so that the drag keeps hitting it.
    void IncreaseTouchZoneSize();
    void DecreaseTouchZone();
    void SetNextRotation(Engine::Quat q) { nextRotation = q; }
    Engine::Quat NextRotation() const { return nextRotation; }
    // Sets the hose's callbacks (or clears them with empty ones).
    void SetCallbacks(std::function<void(Connector*)> connect, std::function<void(Connector*)> disconnect);
    // Snaps a free end that rests on a free inlet's snapping point without having snapped (it got there
    // before the level began, or the inlet was freed under it); true when it did.
    bool SnapResting();

    Engine::Ref<Engine::Rigidbody> body;
    Engine::Ref<Engine::BoxCollider2D> touchZone;
    bool IsLastBody = false;
    std::function<void(Connector*)> PipeConnectAction, PipeDisconnectAction;

private:
    // The opening whose snapping point the collider marks, when it is one.
    Connector* InletOf(Engine::Collider& other) const;
    void Snap(Engine::Collider& point, Connector* connector);

    Engine::Vec2 saveSize{1, 1};
    Engine::Quat nextRotation;
    int inputPointLayer = -1;
    // The free snapping point the end rests on.
    Engine::Ref<Engine::Collider> resting;
};

}  // namespace WaterPipeGame
