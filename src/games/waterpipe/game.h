#pragma once
// The controller of a water-pipe level: collects the pipes, re-checks every opening after each join and
// release, and plays the ending: the camera's zoom onto the goal and the end scene before the win, or the
// source's sparks and fire before the loss.
#include <string>
#include <vector>

#include "games/waterpipe/game_item.h"
#include "platform/engine/math.h"

namespace Engine {
class AudioSource;
class Camera;
class Transform;
}  // namespace Engine

namespace WaterPipeGame {

class AnimCollector;
class Pipe;
class StartBlock;

class Game : public ::BaseGame::Game<Game, GameItem> {
public:
    enum class STATE : int { PLAYING = 0, CAMERA_IN = 1, FINISH = 2, FAILED = 3 };

    static constexpr float WIN_TIMER = 1.5f;
    static constexpr float LOSE_TIMER = 1.5f;
    static constexpr float CAMERA_TIMER = 0.75f;
    static constexpr int MAX_FRAME_SKIP = 5;

    void Serialize(Engine::Fields& f) override;
    void OnDestroy() override;

    void BeginGame(bool isRefresh) override;
    // Unplayable: no pipes, no source pipe, no goal outlet, a hose without its free end or root, a hose whose
    // reach (MAX_LENGTH) is not above its least length.
    std::string Unplayable() const override;
    void EndGame(bool isRefresh) override;
    void UpdateGame(float dt) override;
    void PostUpdateGame(float dt) override;

    bool IsFinished() const { return isFinished; }
    // Every opening of every pipe, in the order of the pipes under PipesParent.
    void CheckStatus();
    // The outcome, when none is decided yet: the goal was reached (zoom, end scene, win) or a forbidden
    // outlet was (sparks and fire, loss).
    void SetFinished();
    void SetFailed();
    // Stops every spray and the water sound a few frames from now.
    void TriggerStopWaterFX();
    void SetState(STATE s);

    STATE State() const { return state; }
    float Ticker() const { return ticker; }
    const std::vector<Engine::Ref<Pipe>>& Pipes() const { return pipes; }
    Engine::Camera* Camera() const;
    bool IsStoppingWater() const { return isDirtyStopWater; }
    Engine::AudioSource* WaterAmbience() const;

    // Scene data.
    Engine::Ref<Engine::Transform> PipesParent;
    Engine::Ref<AnimCollector> collector;
    Engine::Ref<StartBlock> startBlock;
    // The camera to zoom; the main camera when the level names none.
    Engine::Ref<Engine::Camera> mainCamera;
    Engine::Vec3 endPos;
    float endOthorSize = 3.21f;

private:
    void StopAllWater();
    void RestoreCamera();

    std::vector<Engine::Ref<Pipe>> pipes;
    bool isFinished = false;
    STATE state = STATE::PLAYING;
    Engine::Vec3 startPos;
    float otherSize = 8.0f;
    float ticker = 0;
    Engine::Ref<Engine::AudioSource> ambWaterPipe;
    bool isDirtyStopWater = false;
    int frameSkip = 0;
    // The camera as the level found it, given back when the level ends: the camera outlives the level.
    bool cameraMoved = false;
    Engine::Vec3 cameraHome;
    float cameraHomeSize = 8.0f;
};

}  // namespace WaterPipeGame
