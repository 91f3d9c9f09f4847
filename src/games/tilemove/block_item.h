#pragma once
// One tile of the board. Its visible part (`display`) floats up when the finger holds the tile and sinks back
// when it is put down; the tile itself glides back to its home whenever nothing holds it. A held tile that
// touches another tile trades homes with it. A tile shows lit or dim materials on its floor and walls.
#include <vector>

#include "games/tilemove/direction.h"
#include "games/tilemove/game_item.h"
#include "platform/engine/math.h"

namespace Engine {
class Collider;
class Material;
class MeshRenderer;
class Transform;
}  // namespace Engine

namespace TileMoveGame {

class BlockItem : public GameItem {
public:
    static constexpr int PLATFORM_ID = 0;
    static constexpr int WALL_ID = 1;
    static constexpr float FLOATING_POINT = 0.5f;
    static constexpr float MOVE_RATE = 10.0f;
    static constexpr float SETTLE_DISTANCE = 0.3f;  // a released tile comes down within this of its home

    void Serialize(Engine::Fields& f) override;
    void Awake() override;
    void UpdateGame(float dt) override;
    void OnTriggerEnter(Engine::Collider& other) override;

    bool IsConnected(DIRECTION d) const { return (RaycastDir & static_cast<int>(d)) != 0; }
    void ActiveBlock();
    void DeactiveBlock();
    static DIRECTION GetOppositeDir(DIRECTION d) { return OppositeDir(d); }
    // The side the path leaves by when it reaches this tile travelling `d` (NONE: it ends here).
    DIRECTION GetRayCastDir(DIRECTION d) const { return ExitDir(RaycastDir, d); }
    // Picked up: held and floating. Put down: released and sinking.
    void ActiveItem();
    void DeactiveItem();
    // Rate −1 is the default rate.
    void TriggerFloating(float overrideRate);
    void DisableFloating();

    Engine::Vec3 DefaultPosition() const { return defaultPosition; }
    void SetDefaultPosition(const Engine::Vec3& p) { defaultPosition = p; }
    Engine::Vec3 RaycastPosition() const { return defaultPosition + defaultDisplay; }
    bool IsHolding() const { return isHolding; }
    bool IsActive() const { return isActive; }
    Engine::Vec3 DisplayTarget() const { return displayPosition; }
    Engine::Vec3 DefaultDisplay() const { return defaultDisplay; }

    // Scene data.
    Engine::Ref<Engine::Transform> display;
    Engine::Ref<Engine::MeshRenderer> platform;
    std::vector<Engine::Ref<Engine::MeshRenderer>> walls;
    // The drop shadow under the tile, shown while its display is raised (optional).
    Engine::Ref<Engine::MeshRenderer> shadow;
    std::vector<Engine::Material*> activeMaterials, deactiveMaterials;  // [PLATFORM_ID], [WALL_ID]
    int RaycastDir = 0;
    float floatingRate = 10.0f;

    int ID = -1;

private:
    void ApplyMaterials(const std::vector<Engine::Material*>& m);
    void UpdateShadow();

    bool isHolding = false;
    bool isActive = false;
    Engine::Vec3 defaultPosition{};
    Engine::Vec3 defaultDisplay{};
    Engine::Vec3 displayPosition{};
    int colliderLayer = -1;
};

}  // namespace TileMoveGame
