#pragma once
// A slider the player drags to move a mirror along its up axis, no farther than `length` from its origin.
#include "games/pullthepin/game_item.h"
#include "platform/engine/math.h"
#include "platform/input/pointer_event.h"

namespace Engine {
class BoxCollider2D;
}

namespace PullThePinGame {

class PinShape;

class MirrorPin : public GameItem {
public:
    // While held, the collider grows so that a quick drag keeps hitting it.
    static constexpr float HELD_SIZE = 50.0f;

    void Serialize(Engine::Fields& f) override;
    void Awake() override;
    void BeginGame() override;

    // Bound by level data to the slider's pointer events; only the primary pointer moves it.
    void OnPointerDown(Engine::BaseEventData* data);
    void OnPointerUp(Engine::BaseEventData* data);
    void OnDrag(Engine::BaseEventData* data);

    bool IsTouchDown() const { return isTouchDown; }

    Engine::Ref<PinShape> pinShape;
    Engine::Ref<Engine::Transform> display;
    Engine::Ref<Engine::BoxCollider2D> col2D;
    float length = 1.0f;

private:
    Engine::Vec2 saveSize{1, 1};
    bool isTouchDown = false;
    float startDot = 0, nextDot = 0;
    Engine::Vec3 defaultPos{};
};

}  // namespace PullThePinGame
