#pragma once
// A slider the player drags to move a mirror along its up axis, no farther than `length` from its origin
// either way. The mirror and its knob stay on the track: the drag is held to the track's line and ends, and
// the drawn track (`track`, when set) is laid out at begin to run exactly under both.
#include "games/pullthepin/game_item.h"
#include "platform/engine/math.h"
#include "platform/input/pointer_event.h"

namespace Engine {
class BoxCollider2D;
class SpriteRenderer;
}  // namespace Engine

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
    Engine::Ref<Engine::SpriteRenderer> track;
    float length = 1.0f;

    // How far the track reaches past the knob's and the mirror's farthest stops.
    static constexpr float TRACK_OVERHANG = 0.1f;

private:
    Engine::Vec2 saveSize{1, 1};
    bool isTouchDown = false;
    float startDot = 0, nextDot = 0;
    Engine::Vec3 defaultPos{};
    float trackX = 0;  // the track's line, in the slider's own units
};

}  // namespace PullThePinGame
