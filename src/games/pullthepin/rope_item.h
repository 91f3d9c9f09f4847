#pragma once
// A rope from a fixed holder to a hanging item (often a tied character). A swipe across it cuts it: the
// joint lets go and the cut event passes the hanging body's velocity on.
#include <functional>

#include "games/pullthepin/game_item.h"
#include "platform/engine/fields.h"
#include "platform/engine/math.h"

namespace Engine {
class LineRenderer;
class DistanceJoint2D;
class Collider2D;
}  // namespace Engine

namespace PullThePinGame {

class RopeItem : public GameItem {
public:
    void Serialize(Engine::Fields& f) override;
    void Awake() override;
    void Update() override;
    void OnTriggerEnter2D(Engine::Collider2D& other) override;
    void BeginGame() override;

    bool IsRopeCut() const { return isRopeCut; }
    void CheckCut(Engine::Vec3 from, Engine::Vec3 to);
    void CutTheRope();
    // How many times the cut event was raised (once at most).
    int CutEventsRaised() const { return cutEvents; }

    Engine::Ref<Engine::LineRenderer> ropeLine;
    Engine::Ref<Engine::Transform> holder, item;
    Engine::Ref<Engine::DistanceJoint2D> distanceJoint;
    int deadZoneLayer = -1;
    // Raised at the cut with the hanging body's velocity. Bindable values carry no vectors, so a call bound
    // to a character's "TriggerUnTie" receives the velocity directly; other calls are invoked plainly.
    Engine::EventBinding RopeCutEvent;
    // A listener from code that wants the velocity.
    std::function<void(Engine::Vec2)> onCut;

private:
    bool isRopeCut = false;
    int cutEvents = 0;
};

}  // namespace PullThePinGame
