#pragma once
// The controller of a tile-move level. The finger picks a tile through its "Ground" collider and drags it
// within the board's bounds; held tiles trade homes with the tiles they touch. Half a second after the tiles
// come to rest the path is traced from the runner's tile through the tiles' openings (and back from the
// goal), lighting the tiles on it; once the path reaches the goal and the finger is up, the runner walks it
// and the level is won when it arrives. While nobody touches the board, a wave of bobbing tiles hints that
// they move.
#include <string>
#include <vector>

#include "games/tilemove/direction.h"
#include "games/tilemove/game_item.h"
#include "platform/engine/coroutine.h"
#include "platform/engine/math.h"
#include "platform/input/pointer_event.h"

namespace Engine {
class Transform;
}

namespace TileMoveGame {

class BlockItem;
class StartBlock;
class EndBlock;

class Game : public ::BaseGame::Game<Game, GameItem> {
public:
    static constexpr float FINISH_TIMER = 0.5f;
    // The idle wave counts this much per frame (a fixed step), not the frame time.
    static constexpr float IDLE_STEP = 0.022f;
    static constexpr float IDLE_DELAY = 2.0f;
    static constexpr float WAVE_TILE_TIME = 0.2f;

    void Serialize(Engine::Fields& f) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void BeginGame(bool isRefresh) override;
    void UpdateGame(float dt) override;
    // What makes the board unplayable: no runner's or goal's tile, no tiles, two tiles in one home, a drag
    // range whose minimum lies past its maximum, openings that are no set of sides, a runner or goal facing
    // no side. One line with the scene file and the field; empty when the board is sound.
    std::string Unplayable() const override;

    // Bound by level data to the pointer events of the board.
    void OnPointerDown(Engine::BaseEventData* data);
    void OnDrag(Engine::BaseEventData* data);
    void OnPointerUp(Engine::BaseEventData* data);

    void SwapIDs(int from, int to);
    void TriggerWaitCheckStatus() { ticker = FINISH_TIMER; }
    void CheckGameStatus();
    void TriggerWin();
    void ActiveAllBlocks();
    void DeactiveAllBlocks();
    static Engine::Vec3 GetDirection(DIRECTION d) { return DirectionVector(d); }

    // Inspection.
    const std::vector<Engine::Ref<BlockItem>>& Tiles() const { return items; }
    const std::vector<int>& CurrentOrder() const { return currentOrder; }
    const std::vector<Engine::Vec3>& Positions() const { return positions; }
    bool IsFinished() const { return isFinished; }
    bool IsWin() const { return isWin; }
    bool IsHitEndPoint() const { return isHitEndPoint; }
    bool IsTouchDown() const { return isTouchDown; }
    float Ticker() const { return ticker; }
    BlockItem* Selected() const;
    // Swaps made so far (each exchange of two homes).
    int SwapCount() const { return swapCount; }
    // The board order after each drag that changed it (a drag may swap more than once), oldest first.
    const std::vector<std::vector<int>>& OrdersAfterDrags() const { return ordersAfterDrags; }

    // Scene data.
    Engine::Ref<Engine::Transform> mainCamera;
    Engine::Ref<StartBlock> startBlock;
    Engine::Ref<EndBlock> endBlock;
    Engine::Vec3 minRange{}, maxRange{};
    Engine::Ref<Engine::Transform> levelParent;

private:
    // The primary pointer's data (the first touch or a mouse button), else nullptr.
    static Engine::PointerEventData* Primary(Engine::BaseEventData* data);
    // Where the pointer's ray meets the board's plane, and the ray itself.
    bool FingerOnBoard(const Engine::PointerEventData& data, bool atPress, Engine::Vec3* point) const;
    float BoardHeight() const;
    // One ray of the trace: the first hit worth taking from `origin` along `dir`, skipping `self`'s body
    // and other scenes. Returns the hit's tile (or null) and whether it was the goal.
    BlockItem* TraceStep(Engine::Vec3 origin, DIRECTION dir, const Engine::Component* self, bool withGoal,
                         bool* hitGoal) const;
    Engine::Co IdleWaving();

    int colliderLayer = -1, endPointLayer = -1, groundLayer = -1;
    std::vector<Engine::Ref<BlockItem>> items;
    std::vector<int> currentOrder;
    std::vector<Engine::Vec3> positions;
    bool isFinished = false, isWin = false, isHitEndPoint = false, isTouchDown = false;
    float ticker = 0;
    Engine::Vec3 startPos{}, itemStartPos{};
    Engine::Ref<BlockItem> itemSelected;
    Engine::CoroutineHandle idleWave;
    int swapCount = 0;
    std::vector<int> orderAtPress;
    std::vector<std::vector<int>> ordersAfterDrags;
};

}  // namespace TileMoveGame
