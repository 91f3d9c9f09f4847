#pragma once
// A duck whose laser ray kills every character it crosses and is reflected by mirrors (the mirror sliders),
// recast every frame and drawn as a line that follows the reflections. A wall, a pin or a solid obstacle
// ends the ray; another duck in its way dies (and a duck whose own ray comes back to it dies too).
// The duck is drawn looking right: its display's right axis is the ray's direction.
#include <vector>

#include "games/pullthepin/game_item.h"
#include "platform/engine/math.h"

namespace Engine {
class LineRenderer;
class ParticleSystem;
}  // namespace Engine

namespace PullThePinGame {

class LaserDuck : public GameItem {
public:
    static constexpr float RAYCAST_LENGTH = 10.0f;
    // Mirrors facing each other would bounce the ray without end; a frame follows this many reflections.
    static constexpr int MAX_REFLECTIONS = 16;

    void Serialize(Engine::Fields& f) override;
    void Awake() override;
    void BeginGame() override;
    void UpdateGame(float dt) override;

    // Hit by a laser ray: the duck bursts and leaves the level.
    void TriggerDead();

    const std::vector<Engine::Vec3>& Points() const { return points; }
    int ContactMirrorCount() const { return contactMirrorCount; }

    Engine::Ref<Engine::LineRenderer> rayLine;
    Engine::Ref<Engine::Transform> display;
    Engine::Ref<Engine::Transform> eyePoint;
    Engine::Ref<Engine::Transform> deadFXPoint;
    Engine::Ref<Engine::ParticleSystem> sparkFX;

private:
    // Casts one segment; returns true when it reflected (and set `from`, `dir`, `ignore` for the next).
    bool RayForward(Engine::Vec2& from, Engine::Vec2& dir, Engine::GameObject*& ignore);
    void ContactMirror();
    void SetEnd(Engine::Vec3 p);
    void PlaySpark();
    void StopSpark();

    int layerMask = -1, characterLayer = -1, obstacleLayer = -1;
    std::vector<Engine::Vec3> points;
    std::vector<int> layersSeen;
    int latestIndex = 1;
    int contactMirrorCount = 0;
    bool pointsChanged = false;
};

}  // namespace PullThePinGame
