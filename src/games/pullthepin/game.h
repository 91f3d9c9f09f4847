#pragma once
// The controller of a pin-pulling level: collects the characters and pins at begin, counts the targets and
// declares the win, relays pin moves to characters and pins, owns the pools of effects, projectiles and
// sub-characters, and follows the player's swipe to cut ropes.
#include <memory>
#include <vector>

#include "games/pullthepin/game_item.h"
#include "platform/engine/math.h"
#include "platform/engine/resources.h"
#include "platform/input/pointer_event.h"

class ObjectPool;
namespace Engine {
class TrailRenderer;
}
class HandTutorialPath;

namespace PullThePinGame {

class Character;
class Pin;
class RopeItem;
class SubChar;

class Game : public ::BaseGame::Game<Game, GameItem> {
public:
    Game();
    ~Game() override;

    void Serialize(Engine::Fields& f) override;
    void OnDestroy() override;

    void BeginGame(bool isRefresh) override;
    void EndGame(bool isRefresh) override;

    // Pin relay.
    void TriggerPinRunning();
    void TriggerPinAction();
    void TriggerUnlockedPins();
    void DismissTutorial();
    void TriggerLockedPins();

    void CheckTarget();
    void SetCharacterParent(Engine::Transform* character);

    void GenerateHitFXAt(Engine::Vec3 position);
    void GenerateSmokeFXAt(Engine::Vec3 position);
    void GenerateExplosionFXAt(Engine::Vec3 position);

    void InitializeExplosionPool();
    void InitializeDuckPool();
    void InitializeFatGuyPool();
    void InitializePoisonPool();
    void InitializeSandwichPool();
    void InitializeFootballPool();
    void InitializeBoogerPool();

    void ThrowBooger(Engine::Vec3 position, Engine::Vec3 direction, Engine::GameObject* thrower);
    void ThrowPoison(Engine::Vec3 position, Engine::Vec3 direction, Engine::GameObject* thrower);
    void ThrowSandwich(Engine::Vec3 position, Engine::Vec3 direction, Engine::GameObject* thrower);
    void ThrowFootball(Engine::Vec3 position, Engine::Vec3 direction, Engine::GameObject* thrower);

    void SpawnDuckAt(Engine::Vec3 position, Engine::Quat rotation, bool shouldLose);
    void SpawnFatGuyAt(Engine::Vec3 position, Engine::Quat rotation, bool shouldLose);

    void AddRopeItem(RopeItem* item);
    void GenerateCutter();
    void CheckRopeItemCut(Engine::Vec3 from, Engine::Vec3 to);

    // Bound by level data to the pointer events of a surface covering the play area.
    void OnPointerDown(Engine::BaseEventData* data);
    void OnDrag(Engine::BaseEventData* data);
    void OnPointerUp(Engine::BaseEventData* data);

    // Inspection.
    int Target() const { return target; }
    int MaxTarget() const { return maxTarget; }
    bool ShouldLose() const { return shouldLose; }
    RunState State() const { return runState; }
    const std::vector<Engine::Ref<Character>>& Characters() const { return characters; }
    const std::vector<Engine::Ref<Pin>>& Pins() const { return pins; }
    Engine::TrailRenderer* Cutter() const;
    const std::vector<Engine::Ref<RopeItem>>& Ropes() const { return ropesItem; }
    HandTutorialPath* Tutorial() const;
    ObjectPool* HitPool() const { return hitFXPool.get(); }
    ObjectPool* SmokePool() const { return smokeFXPool.get(); }
    ObjectPool* DuckPool() const { return duckPool.get(); }

    // Scene data.
    Engine::Ref<Engine::Transform> charactersParent, pinsParent;
    Engine::TemplateRef hitFXTemplate, smokeFXTemplate, explosionFXTemplate;
    Engine::TemplateRef duckPref, fatGuyPref;
    Engine::TemplateRef cutterObj;
    Engine::TemplateRef poisonTemplate, sandwichTemplate, footballTemplate, boogerTemplate;
    Engine::Ref<HandTutorialPath> tutorial;
    // The part of the level that holds its puzzle (world centre and size). At begin the main camera frames it
    // in the band the game view leaves free between its level banner on top and its buttons below; a zero
    // size leaves the camera as it is.
    Engine::Vec2 frameCenter{}, frameSize{};
    static constexpr float HUD_TOP = 0.10f, HUD_BOTTOM = 0.14f;  // shares of the screen height
    void FrameCamera() const;
    // Pin handles, rope cut points and both ends of each slider knob's track.
    std::vector<Engine::Vec3> ReachPoints() const override;

private:
    void CountTarget();
    std::unique_ptr<ObjectPool> MakePool(const Engine::TemplateRef& t);
    void PlayFX(ObjectPool* pool, Engine::Vec3 position);
    void Throw(ObjectPool* pool, Engine::Vec3 position, Engine::Vec3 direction, Engine::GameObject* thrower);
    void SpawnSubChar(ObjectPool* pool, Engine::Vec3 position, Engine::Quat rotation, bool shouldLose);
    void OnSubCharEnd(ObjectPool* pool, Engine::GameObject* go);
    // The pointer data of a primary pointer (the first touch or a mouse button), else nullptr.
    static Engine::PointerEventData* Primary(Engine::BaseEventData* data);

    std::unique_ptr<ObjectPool> duckPool, fatGuyPool, hitFXPool, poisonPool, sandwichPool, footballPool,
        boogerPool, explosionPool, smokeFXPool;
    std::vector<Engine::Ref<Character>> characters;
    std::vector<Engine::Ref<Pin>> pins;
    int target = 0;
    int maxTarget = 0;
    bool isTouchDown = false;
    Engine::Ref<Engine::TrailRenderer> cutter;
    std::vector<Engine::Ref<RopeItem>> ropesItem;
    bool shouldLose = false;
};

}  // namespace PullThePinGame
