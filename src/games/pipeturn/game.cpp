/*
 * Runs a level as a series of full traces: each CheckGameStatus empties the pieces, lets the
 * sources fill them again and looks for a filled goal. Awake must have collected the pieces first,
 * since the check, Unplayable and the clean-ups work on those lists. A filled goal moves the state
 * to FINISHED, and UpdateGame then waits out FINISH_TIMER before it reports the win or loss.
 * During a trace the pieces call back here for fill times and for sprays from the pools.
 */
#include "games/pipeturn/game.h"

#include <algorithm>

#include "audio/sound_system.h"
#include "game/object_pool.h"
#include "game/particle_life_check.h"
#include "games/pipeturn/end_pipe.h"
#include "games/pipeturn/main_block_anim.h"
#include "games/pipeturn/pipe_item.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"

namespace PipeTurnGame {

QUARTET_COMPONENT(Game, "PipeTurnGame.Game", Engine::Component);

Game::Game() = default;
Game::~Game() = default;

void Game::Serialize(Engine::Fields& f) {
    ::BaseGame::Game<Game, GameItem>::Serialize(f);
    f("levelParent", levelParent);
    f("mainBlockAnim", mainBlockAnim);
    f("fxTemplates", fxTemplates);
}

// Returns the first problem found as text naming the scene file, object and field, or an empty
// string for a playable level.
std::string Game::Unplayable() const {
    const Engine::Scene* scene = gameObject().scene();
    std::string file = "Scenes/" + (scene ? scene->name() : std::string("?")) + ".json: ";
    if (!levelParent) return file + gameObject().name() + " PipeTurnGame.Game.levelParent: not set";
    // A lone flag passes; a sum such as 3 (LEFT and RIGHT) does not.
    auto oneSide = [](int d) { return d == LEFT || d == RIGHT || d == TOP || d == BOTTOM; };
    bool villain = false;
    for (const auto& r : pipes) {
        const PipeItem* p = r.get();
        if (!p) continue;
        std::string at = file + p->gameObject().name() + " ";
        if (auto* s = dynamic_cast<const StartPipe*>(p); s && !oneSide(s->raycastDir))
            return at + "PipeTurnGame.StartPipe.raycastDir: " + std::to_string(s->raycastDir) +
                   " is not one side";
        if (auto* e = dynamic_cast<const EndPipe*>(p)) {
            if (!oneSide(e->raycastDir))
                return at + "PipeTurnGame.EndPipe.raycastDir: " + std::to_string(e->raycastDir) +
                       " is not one side";
            villain = villain || e->IsGoodEnd;
        }
        // The four flags add up to 1 + 2 + 4 + 8 = 15, so 0 to 15 covers each mix of sides, none
        // included.
        if (p->GetPipeType() == PIPE_TYPE::I_PIPE && !p->IsTurnable() &&
            (p->Direction() < 0 || p->Direction() > 15))
            return at + "PipeTurnGame.PipeItem.direction: " + std::to_string(p->Direction()) +
                   " is beyond the four sides";
    }
    if (startPipes.empty())
        return file + levelParent->gameObject().name() + ": no source (PipeTurnGame.StartPipe)";
    if (!villain)
        return file + levelParent->gameObject().name() +
               ": no villain's goal (PipeTurnGame.EndPipe.IsGoodEnd)";
    return {};
}

bool Game::EndBadgePoint(float* x, float* y, float* scale) const {
    constexpr float GAP = 0.15f;
    Engine::Vec3 at = mainBlockAnim ? mainBlockAnim->transform().position() : Engine::Vec3{};
    *x = at.x + 1.95f;
    *y = at.y - 4.1f;
    *scale = BADGE_SCALE;
    if (levelParent)
        if (Engine::Transform* panel = levelParent->Find("Panel")) {
            // With the panel's bottom at y = -4 the badge goes to -4 - 0.8 - 0.15 = -4.95;
            // std::min keeps the default height when that already lies lower.
            float bottom = panel->position().y - panel->lossyScale().y / 2;
            *y = std::min(*y, bottom - BADGE_RADIUS - GAP);
        }
    return true;
}

void Game::Awake() {
    ::BaseGame::Game<Game, GameItem>::Awake();
    CollectPipes();
}

void Game::OnDestroy() {
    StopAmbience();
    ::BaseGame::Game<Game, GameItem>::OnDestroy();
    pipes.clear();
    startPipes.clear();
    endPipes.clear();
}

void Game::CollectPipes() {
    pipes.clear();
    startPipes.clear();
    endPipes.clear();
    if (!levelParent) return;
    for (PipeItem* p : levelParent->gameObject().GetComponentsInChildren<PipeItem>(true)) {
        pipes.emplace_back(p);
        if (p->GetPipeType() == PIPE_TYPE::START_PIPE) startPipes.emplace_back(p);
        if (p->GetPipeType() == PIPE_TYPE::END_PIPE)
            if (auto* e = dynamic_cast<EndPipe*>(p)) endPipes.emplace_back(e);
    }
}

void Game::BeginGame(bool isRefresh) {
    ::BaseGame::Game<Game, GameItem>::BeginGame(isRefresh);
    // A level already solved (or lost) at the start ends at once.
    CheckGameStatus(true);
}

void Game::UpdateGame(float dt) {
    ::BaseGame::Game<Game, GameItem>::UpdateGame(dt);
    // The timer crosses FINISH_TIMER once and stays there, so the result is reported a single
    // time.
    if (state != STATE::FINISHED || ticker >= FINISH_TIMER) return;
    ticker += dt;
    if (ticker < FINISH_TIMER) return;
    StopAmbience();
    if (isWin)
        SetWin();
    else
        SetLose();
}

double Game::FillTime() {
    // The first piece filled waits one FILL_STEP, the third waits three. A call uses up a turn, so
    // make it once per fill.
    return traceStart + PipeItem::FILL_STEP * ++fillOrder;
}

void Game::DeactiveAllPipe() {
    // Sources are left out because they fill themselves once, in StartPipe::Awake, and the trace
    // starts from them.
    for (auto& r : pipes)
        if (PipeItem* p = r.get(); p && p->GetPipeType() != PIPE_TYPE::START_PIPE) p->DeactivePipe();
}

void Game::CleanUpParticle() {
    // An emptied piece has particleIndex 0, so its whole spray list goes. Doing this after the
    // trace lets a refilled piece keep its running sprays.
    for (auto& r : pipes)
        if (PipeItem* p = r.get(); p && !p->IsActive()) p->CleanUpParticleList();
}

void Game::CheckGameStatus(bool skipPressAnim) {
    DeactiveAllPipe();
    if (!skipPressAnim && mainBlockAnim) mainBlockAnim->TriggerPressButton();
    traceStart = Engine::Time::timeAsDouble();
    for (size_t i = 0; i < startPipes.size(); ++i) {
        // Restarted per source so that several flows advance side by side and not one after
        // another.
        fillOrder = 0;
        if (PipeItem* s = startPipes[i].get()) s->CheckSurround(0);
    }

    EndPipe* reached = nullptr;
    // The first filled goal in hierarchy order decides, not the one the flow got to soonest.
    for (auto& r : endPipes)
        if (EndPipe* e = r.get(); e && e->IsActive()) {
            reached = e;
            break;
        }
    if (!reached) {
        CleanUpParticle();
        return;
    }
    reached->TriggerEndAnimation();
    // Clearing ticker only on the change of state keeps a repeated check from restarting the wait.
    if (state != STATE::FINISHED) {
        state = STATE::FINISHED;
        ticker = 0;
    }
    if (reached->IsGoodEnd) isWin = true;
    // Only the first goal reached suffers; every other one is emptied and reacts happily.
    for (auto& r : endPipes) {
        EndPipe* e = r.get();
        if (!e || e == reached) continue;
        // Emptied first because TriggerEndAnimation picks the reaction from IsActive; a goal still
        // filled would suffer too.
        if (e->IsActive()) e->DeactivePipe();
        e->TriggerEndAnimation();
    }
    if (mainBlockAnim) {
        if (isWin)
            mainBlockAnim->TriggerWin();
        else
            mainBlockAnim->TriggerLose();
    }
    CleanUpParticle();
}

// ---- sprays and ambience --------------------------------------------------------------------------------

void Game::InitEffectPool(int fxIndex) {
    if (fxIndex < 0 || fxIndex >= static_cast<int>(fxTemplates.size()) || !fxTemplates[fxIndex]) return;
    // Growing to the template count leaves null entries for agents without a pool, and EffectPool
    // hands those out as nullptr.
    if (fxPools.size() < fxTemplates.size()) fxPools.resize(fxTemplates.size());
    if (!fxPools[fxIndex])
        fxPools[fxIndex] = std::make_unique<ObjectPool>(fxTemplates[fxIndex], 2, &transform());
}

ObjectPool* Game::EffectPool(int fxIndex) const {
    return fxIndex >= 0 && fxIndex < static_cast<int>(fxPools.size()) ? fxPools[fxIndex].get() : nullptr;
}

ParticleLifeCheck* Game::GetParticleFX(int fxIndex) {
    ObjectPool* pool = EffectPool(fxIndex);
    if (!pool) return nullptr;
    auto* fx = pool->Get<ParticleLifeCheck>();
    if (!fx) return nullptr;
    // The callback keeps a bare pool pointer, which still holds when fxPools grows: resizing moves
    // the unique_ptrs, not the pools.
    fx->ItemStoppedCallback = [pool](Engine::GameObject& g) { pool->Deactive(&g); };
    return fx;
}

void Game::PlayAmbience(int id) {
    // One loop at a time: with several sources, the last to ask replaces the others.
    StopAmbience();
    if (auto* snd = SoundSystem::Instance()) ambience = snd->PlayAmbience(id, true);
}

void Game::StopAmbience() {
    if (Engine::AudioSource* a = ambience.get()) a->Stop();
    ambience = nullptr;
}

Engine::AudioSource* Game::Ambience() const {
    return ambience.get();
}

void Game::TriggerIceAmbience() {
    PlayAmbience(static_cast<int>(ExSoundIDs::AMB_ICE_WIND_LOOP));
}
void Game::TriggerGasAmbience() {
    PlayAmbience(static_cast<int>(ExSoundIDs::SFX_GAS_1));
}

}  // namespace PipeTurnGame
