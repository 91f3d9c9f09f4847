/*
 * Creates the drops one per frame in a coroutine and counts their ends as each reports back
 * through itemDeadEvent. The last end stops the sound loop and, for paper, loses the level.
 * loopPlaying records that this spawner started a loop, so the last drop and OnDestroy can both
 * ask for the stop and only the first request goes through.
 */
#include "games/pullthepin/water2d/liquid_spawner.h"

#include "audio/sound_system.h"
#include "games/pullthepin/game.h"
#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "platform/physics2d/rigidbody2d.h"

namespace PullThePinGame::Water2D {

QUARTET_COMPONENT(LiquidSpawner, "PullThePinGame.Water2D.LiquidSpawner", GameItem);

void LiquidSpawner::Serialize(Engine::Fields& f) {
    f("dropTemplate", dropTemplate);
    f("DropCount", DropCount);
    f("Direction", Direction);
    f.Enum("dropType", dropType,
           {{"WATER", DROP_TYPE::WATER},
            {"LAVA", DROP_TYPE::LAVA},
            {"PAPER", DROP_TYPE::PAPER},
            {"GAS", DROP_TYPE::GAS}});
}

void LiquidSpawner::Start() {
    StartCoroutine(SpawnDrops());
}

void LiquidSpawner::OnDestroy() {
    StopSingleSFX();
}

// Nothing starts until the controller is known, because each drop has to be registered with it.
// The default 50 drops then take 50 frames, under a second at 60 frames per second.
Engine::Co LiquidSpawner::SpawnDrops() {
    while (!game) co_await Engine::NextFrame();
    PlaySingleSFX();
    for (int i = 0; i < DropCount; ++i) {
        Engine::GameObject* drop = Engine::Instantiate(dropTemplate, &transform());
        if (drop) {
            ++spawned;
            // The jitter is added to the position the template brings along, and z stays as it is.
            drop->transform().SetLocalPosition(
                drop->transform().localPosition() +
                Engine::Vec3{Engine::Random::Range(-SPAWN_JITTER, SPAWN_JITTER),
                             Engine::Random::Range(-SPAWN_JITTER, SPAWN_JITTER), 0});
            if (auto* item = drop->GetComponent<DropItem>()) {
                if (game) game->AddObject(item);
                Engine::Ref<LiquidSpawner> self(this);
                item->itemDeadEvent = [self] {
                    if (self) self->OnItemDeadCount();
                };
            }
            if (auto* rb = drop->GetComponent<Engine::Rigidbody2D>()) rb->AddForce(Direction);
        }
        co_await Engine::NextFrame();
    }
}

void LiquidSpawner::OnItemDeadCount() {
    ++itemDeadCount;
    // Compared with DropCount and not with spawned: if the first 10 of 50 drops burn while the
    // rest are still to come, 10 is below 50 and the liquid is not taken for finished.
    if (itemDeadCount >= DropCount) {
        if (dropType == DROP_TYPE::PAPER) SetLose();
        StopSingleSFX();
    }
}

void LiquidSpawner::PlaySingleSFX() {
    auto* s = SoundSystem::Instance();
    if (!s) return;
    switch (dropType) {
        case DROP_TYPE::WATER:
            s->PlaySingleWaterSFX();
            break;
        case DROP_TYPE::LAVA:
            s->PlaySingleLavaSFX();
            break;
        case DROP_TYPE::GAS:
            s->PlaySingleGasAmb();
            break;
        case DROP_TYPE::PAPER:
            return;
    }
    // Not reached for paper or without a sound system, so StopSingleSFX then has nothing to stop.
    loopPlaying = true;
}

void LiquidSpawner::StopSingleSFX() {
    if (!loopPlaying) return;
    // Cleared before the stop, so a second call cannot silence a loop that another spawner of the
    // same liquid shares.
    loopPlaying = false;
    auto* s = SoundSystem::Instance();
    if (!s) return;
    switch (dropType) {
        case DROP_TYPE::WATER:
            s->ForceStopWaterSFX();
            break;
        case DROP_TYPE::LAVA:
            s->ForceStopLavaSFX();
            break;
        case DROP_TYPE::GAS:
            s->StopSingleGas();
            break;
        case DROP_TYPE::PAPER:
            break;
    }
}

}  // namespace PullThePinGame::Water2D
