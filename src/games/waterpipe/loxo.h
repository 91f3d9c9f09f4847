#pragma once
// A hose: an opening of its pipe (a Connector of type STRETCHY) whose free end the finger drags. Four control
// joints shape it: the root, two middle joints that sag and follow, and the free end, which snaps onto an
// inlet within reach and joins the two pipes. The skin is a tube of 10 rings of 10 points drawn through the
// joints' cross-sections as a cubic Bézier curve, rebuilt every frame.
#include <memory>
#include <vector>

#include "games/waterpipe/connector.h"
#include "platform/engine/math.h"

namespace Engine {
class BaseEventData;
class Mesh;
class Transform;
}  // namespace Engine

namespace WaterPipeGame {

class Joint;

class Loxo : public Connector {
public:
    static constexpr float MIN_LENGTH = 1.0f;
    static constexpr float MinOffset = -0.5f;
    static constexpr float BREAK_DISTANCE = 0.75f;
    static constexpr int MAX_POINTS = 10;

    void Serialize(Engine::Fields& f) override;
    void Awake() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void BeginGame() override;
    void EndGame() override;
    void PhysicsStepGame(float dt) override;

    TYPE GetConnectorType() const override { return TYPE::STRETCHY; }

    // Bound in the level to the free end's pointer events.
    void OnPointerDown(Engine::BaseEventData* data);
    void OnDrag(Engine::BaseEventData* data);
    void OnPointerUp(Engine::BaseEventData* data);
    void RegisterCallbacks();
    void UnRegisterCallback();

    // Where a finger at `world` puts the free end: at least MIN_LENGTH and at most MAX_LENGTH from the root,
    // and at least 0.5 below it in the root's frame.
    Engine::Vec3 Reach(Engine::Vec3 world) const;

    bool IsConnected() const { return isConnected; }
    bool IsTouchDown() const { return isTouchDown; }
    Engine::Vec3 NewPosition() const { return newPosition; }
    const std::vector<Engine::Vec3>& Vertices() const { return vertices; }
    std::shared_ptr<Engine::Mesh> SkinMesh() const { return mesh; }
    // The pipe the free end is joined to, or nullptr.
    Connector* JoinedConnector() const { return joined.get(); }

    std::vector<Engine::Ref<Joint>> childPoints;
    Engine::Ref<Joint> lastBody;
    Engine::Ref<Engine::Transform> startPoint;
    float MAX_LENGTH = 2.0f;
    // How far the middle joints sag under a slack hose (units at full slack) and how stiffly they follow.
    float sag = 0.6f;
    float stiffness = 90.0f;

private:
    void Connect(Connector* c);
    void Disconnect(Connector* c);
    void BuildSkin();
    void UpdateSkin();
    void FollowMiddleJoints(float dt);
    void HoldFreeEnd();

    std::shared_ptr<Engine::Mesh> mesh;
    std::vector<Engine::Vec3> vertices;
    bool isConnected = false;
    bool isTouchDown = false;
    Engine::Vec3 newPosition;
    Engine::Ref<Connector> joined;
    std::vector<Engine::Vec3> middleVelocity;
};

}  // namespace WaterPipeGame
