#pragma once
// One piece of a pipe-turn board, and the kinds that turn (straight, elbow, tee) and the source.
//
// A piece's `direction` is the set of its open sides now; a tap turns a turnable piece a quarter turn
// clockwise (its logic at once, its Display over a few frames) and has the controller trace the flow again.
// The flow fills a piece with an agent (its fill renderers take that agent's shared material) and sprays out
// of open ends that meet nothing or a closed side.
#include <vector>

#include "games/pipeturn/game_item.h"
#include "games/pipeturn/pipe_trace.h"
#include "platform/engine/math.h"
#include "platform/input/pointer_event.h"

class ParticleLifeCheck;
namespace Engine {
class Material;
class SpriteRenderer;
}  // namespace Engine

namespace PipeTurnGame {

class PipeItem : public GameItem {
public:
    static constexpr int LEFT = PIPE_DIR::LEFT, RIGHT = PIPE_DIR::RIGHT, TOP = PIPE_DIR::TOP,
                         BOTTOM = PIPE_DIR::BOTTOM;
    // Material indices.
    static constexpr int DEACTIVE = 0, ACTIVE_ICE = 1, ACTIVE_GAS = 2;

    void Serialize(Engine::Fields& f) override;
    void Awake() override;
    void Update() override;

    // The tap handler, bound to a turnable piece's pointer click.
    void OnItemClick(Engine::BaseEventData* data);

    virtual void TurnRight() {}
    virtual void TurnLeft() {}
    virtual PIPE_TYPE GetPipeType() const { return PIPE_TYPE::I_PIPE; }
    // Derives `direction` from `turnIndex` (turnable kinds).
    virtual void UpdateDirection() {}
    // Traces the flow on from this piece along every open side but `ignoreDir`.
    virtual void CheckSurround(int ignoreDir);

    bool IsActive() const { return isActive; }
    bool IsConnectedTo(int dir) const { return (direction & dir) != 0; }
    void ActivePipe(int index);
    void DeactivePipe();
    static int GetOppositeDir(int dir) { return PipeTurnGame::GetOppositeDir(dir); }
    // Stops and drops the sprays beyond those shown in the last trace.
    void CleanUpParticleList();
    // What lies along a side: a ray of length 1 from the ray point against this piece's layer.
    Look<PipeItem*> LookAlong(int dir) const;
    // Shows the spray number `particleIndex` at the open end on side `dir` (with a controller only).
    void GenerateFX(int dir);

    // Whether this piece turns at all (the turnable kinds), and whether the level locked it.
    virtual bool IsTurnable() const { return false; }
    bool IsLocked() const { return isLocked; }
    int Direction() const { return direction; }
    int TurnIndex() const { return turnIndex; }
    int ActiveIndex() const { return activeIndex; }
    Engine::Quat NextRotation() const { return nextRotation; }
    size_t SprayCount() const { return particleList.size(); }
    // The material index the fill renderers show now. A fill shows a moment after the flow reached the piece,
    // by its place in the trace, so the agent is seen running from the source outward; emptying shows at
    // once.
    int ShownLook() const { return shownLook; }
    static constexpr float FILL_STEP = 0.05f;  // seconds between one piece's fill and the next
    const std::vector<Engine::Ref<ParticleLifeCheck>>& Sprays() const { return particleList; }

    // Scene data.
    Engine::Ref<Engine::Transform> Display, raycastPoint;
    std::vector<Engine::Ref<Engine::SpriteRenderer>> meshRenderer;
    std::vector<Engine::Material*> materials;  // DEACTIVE, ACTIVE_ICE, ACTIVE_GAS
    int direction = 0;
    int turnIndex = 0;
    // A locked piece refuses taps (it shakes and clanks instead of turning).
    bool isLocked = false;

protected:
    void SetLook(int index);
    void ShowLook(int index);

    bool isActive = false;
    int shownLook = DEACTIVE, pendingLook = DEACTIVE;
    double lookAt = 0;  // game time at which the pending look shows
    int activeIndex = 1;
    Engine::Quat nextRotation = Engine::Quat::Identity();
    std::vector<Engine::Ref<ParticleLifeCheck>> particleList;
    int particleIndex = 0;
    float shake = 0;  // seconds of the refused-tap shake left
    Engine::Vec3 displayHome;
};

// A turnable piece whose openings follow its kind's table.
template <PIPE_TYPE KIND>
class TurnablePipe : public PipeItem {
public:
    static constexpr int MAX_ROTATE = MaxRotate(KIND);
    void TurnRight() override {
        turnIndex = (turnIndex + 1) % MAX_ROTATE;
        UpdateDirection();
    }
    void TurnLeft() override {
        turnIndex = (turnIndex + MAX_ROTATE - 1) % MAX_ROTATE;
        UpdateDirection();
    }
    PIPE_TYPE GetPipeType() const override { return KIND; }
    bool IsTurnable() const override { return true; }
    void UpdateDirection() override {
        turnIndex = ((turnIndex % MAX_ROTATE) + MAX_ROTATE) % MAX_ROTATE;
        direction = Openings(KIND, turnIndex);
    }
};

class IPipe : public TurnablePipe<PIPE_TYPE::I_PIPE> {};
class LPipe : public TurnablePipe<PIPE_TYPE::L_PIPE> {};
class TPipe : public TurnablePipe<PIPE_TYPE::T_PIPE> {};

// A source: one opening, always filled with its agent.
class StartPipe : public PipeItem {
public:
    void Serialize(Engine::Fields& f) override;
    void Awake() override;
    void BeginGame() override;
    PIPE_TYPE GetPipeType() const override { return PIPE_TYPE::START_PIPE; }

    int raycastDir = TOP;
    HOLDER_TYPE holderType = HOLDER_TYPE::ICE;
};

}  // namespace PipeTurnGame
