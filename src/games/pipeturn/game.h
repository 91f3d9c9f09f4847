#pragma once
// The controller of a pipe-turn level: collects the pieces, traces the flow from every source after each
// tap, lets the first goal reached decide (the villain's wins, an innocent's loses), and ends the level a
// moment later. It owns the spray pools (one per agent) and the agent's ambience loop.
#include <memory>
#include <vector>

#include "games/pipeturn/game_item.h"
#include "platform/engine/resources.h"

class ObjectPool;
class ParticleLifeCheck;
namespace Engine {
class AudioSource;
}

namespace PipeTurnGame {

class PipeItem;
class EndPipe;
class MainBlockAnim;

class Game : public ::BaseGame::Game<Game, GameItem> {
public:
    enum class STATE : int { PLAYING = 0, FINISHED = 1 };
    static constexpr float FINISH_TIMER = 1.5f;

    Game();
    ~Game() override;

    void Serialize(Engine::Fields& f) override;
    void Awake() override;
    void OnDestroy() override;
    void BeginGame(bool isRefresh) override;
    // Unplayable: no source, no villain's goal, a source or goal that does not open on exactly one side, a
    // fixed piece with openings beyond the four sides.
    std::string Unplayable() const override;
    // Beside the board: right of the cell door, below the board's panel, clear of the HUD's corner buttons.
    bool EndBadgePoint(float* x, float* y, float* scale) const override;
    static constexpr float BADGE_SCALE = 0.75f, BADGE_RADIUS = 0.8f;  // the badge's star at that scale
    void UpdateGame(float dt) override;

    bool IsFinished() const { return state == STATE::FINISHED; }
    bool IsWin() const { return isWin; }
    // Traces the flow from every source and lets the first goal reached decide; `skipPressAnim` keeps the
    // hero from pressing his button (the check at begin).
    void CheckGameStatus(bool skipPressAnim);
    // When the next piece filled in this trace shows its fill: each source's flow runs outward from the
    // check's time, one piece every PipeItem::FILL_STEP.
    double FillTime();
    void DeactiveAllPipe();
    void CleanUpParticle();
    // Makes the spray pool of an agent (0 ice, 1 gas) once; nothing for an index without a template.
    void InitEffectPool(int fxIndex);
    // A spray of an agent from its pool, set to return there when it dies out; nullptr without a pool.
    ParticleLifeCheck* GetParticleFX(int fxIndex);
    void TriggerIceAmbience();
    void TriggerGasAmbience();
    // Collects the pieces under levelParent (inactive ones too), sources and goals in hierarchy order.
    void CollectPipes();

    const std::vector<Engine::Ref<PipeItem>>& Pipes() const { return pipes; }
    const std::vector<Engine::Ref<PipeItem>>& StartPipes() const { return startPipes; }
    const std::vector<Engine::Ref<EndPipe>>& EndPipes() const { return endPipes; }
    ObjectPool* EffectPool(int fxIndex) const;
    Engine::AudioSource* Ambience() const;
    STATE State() const { return state; }

    // Scene data.
    Engine::Ref<Engine::Transform> levelParent;
    Engine::Ref<MainBlockAnim> mainBlockAnim;
    std::vector<Engine::TemplateRef> fxTemplates;  // spray: [0] ice, [1] gas

private:
    void PlayAmbience(int id);
    void StopAmbience();

    std::vector<Engine::Ref<PipeItem>> pipes, startPipes;
    std::vector<Engine::Ref<EndPipe>> endPipes;
    std::vector<std::unique_ptr<ObjectPool>> fxPools;
    Engine::Ref<Engine::AudioSource> ambience;
    STATE state = STATE::PLAYING;
    float ticker = 0;
    bool isWin = false;
    double traceStart = 0;
    int fillOrder = 0;
};

}  // namespace PipeTurnGame
