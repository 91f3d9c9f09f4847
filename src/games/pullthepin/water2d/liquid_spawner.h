#pragma once
// Fills a pool of liquid when the level starts: one drop per frame, each pushed by `Direction`, and keeps
// the liquid's shared sound loop while drops remain. Each drop appears a little off the spawn point (from the
// seeded random source), so that drops roll off one another and pool instead of balancing in a pillar. When
// every drop of a paper heap is gone the level is lost.
#include "games/pullthepin/game_item.h"
#include "games/pullthepin/water2d/drop_item.h"
#include "platform/engine/coroutine.h"
#include "platform/engine/math.h"
#include "platform/engine/resources.h"

namespace PullThePinGame::Water2D {

class LiquidSpawner : public GameItem {
public:
    static constexpr float SPAWN_JITTER = 0.05f;  // at most this far off the spawn point, in x and in y

    void Serialize(Engine::Fields& f) override;
    void Start() override;
    void OnDestroy() override;

    Engine::Co SpawnDrops();
    void OnItemDeadCount();
    void PlaySingleSFX();
    void StopSingleSFX();

    int ItemDeadCount() const { return itemDeadCount; }
    int SpawnedCount() const { return spawned; }

    Engine::TemplateRef dropTemplate;
    int DropCount = 50;
    Engine::Vec2 Direction{};
    DROP_TYPE dropType = DROP_TYPE::WATER;
    int itemDeadCount = 0;

private:
    int spawned = 0;
    bool loopPlaying = false;
};

}  // namespace PullThePinGame::Water2D
