/*
 * Turns taps into quarter turns and new traces, and shows the outcome on the pieces. OnItemClick
 * turns the piece's logic at once and asks Game for a check, while Update lets the picture catch
 * up. In a check, Game empties the pieces and calls CheckSurround on the sources; TraceFrom then
 * works through LevelNet, whose calls land back in LookAlong, ActivePipe, GenerateFX and
 * CheckSurround. A fill is stored as a pending look with a due time, and Update shows it when that
 * time comes.
 */
#include "games/pipeturn/pipe_item.h"

#include <cmath>

#include "audio/sound_system.h"
#include "game/particle_life_check.h"
#include "games/pipeturn/game.h"
#include "platform/engine/engine.h"
#include "platform/input/event_trigger.h"
#include "platform/phone/haptic_feedback.h"
#include "platform/physics2d/collider2d.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"

namespace PipeTurnGame {

QUARTET_COMPONENT(GameItem, "PipeTurnGame.GameItem", Engine::Component);
QUARTET_COMPONENT(PipeItem, "PipeTurnGame.PipeItem", GameItem);
QUARTET_COMPONENT(IPipe, "PipeTurnGame.IPipe", PipeItem);
QUARTET_COMPONENT(LPipe, "PipeTurnGame.LPipe", PipeItem);
QUARTET_COMPONENT(TPipe, "PipeTurnGame.TPipe", PipeItem);
QUARTET_COMPONENT(StartPipe, "PipeTurnGame.StartPipe", PipeItem);
QUARTET_EVENT_METHOD(PipeItem, "OnItemClick", &PipeItem::OnItemClick);

Game* GameItem::GetGame() const {
    return game.get();
}

namespace {

constexpr float TURN_RATE = 15.0f;
// A refused tap rattles the bolted piece in its plate: a fifth of a cell side to side, fading out, plainly
// seen at any board size.
constexpr float SHAKE_TIME = 0.35f, SHAKE_RANGE = 0.12f, SHAKE_RATE = 60.0f;

// The piece's own board: the level's pieces, with rays, sprays and the virtual trace step.
struct LevelNet {
    int Direction(PipeItem* p) const { return p->Direction(); }
    Look<PipeItem*> LookAlong(PipeItem* p, int dir) const { return p->LookAlong(dir); }
    bool IsFilled(PipeItem* p) const { return p->IsActive(); }
    int ActiveIndex(PipeItem* p) const { return p->ActiveIndex(); }
    void Fill(PipeItem* p, int agent) const { p->ActivePipe(agent); }
    void Spray(PipeItem* p, int dir) const { p->GenerateFX(dir); }
    // Nothing to prepare: CheckSurround has already set particleIndex to 0.
    void BeginLook(PipeItem*) const {}
    // Stops the sprays of the previous trace beyond the number this look used.
    void EndLook(PipeItem* p) const { p->CleanUpParticleList(); }
    void Continue(PipeItem* p, int ignoreDir) const { p->CheckSurround(ignoreDir); }
};

// Takes a single flag; a combination such as 3 falls to the default and reads as BOTTOM.
Engine::Vec2 SideVector(int dir) {
    switch (dir) {
        case PIPE_DIR::LEFT:
            return {-1, 0};
        case PIPE_DIR::RIGHT:
            return {1, 0};
        case PIPE_DIR::TOP:
            return {0, 1};
        default:
            return {0, -1};
    }
}

}  // namespace

void PipeItem::Serialize(Engine::Fields& f) {
    f("Display", Display);
    f("raycastPoint", raycastPoint);
    f("meshRenderer", meshRenderer);
    f("materials", materials);
    f("direction", direction);
    f("turnIndex", turnIndex);
    f("isLocked", isLocked);
}

void PipeItem::Awake() {
    if (Display) {
        nextRotation = Display->localRotation();
        displayHome = Display->localPosition();
    }
    if (!raycastPoint) raycastPoint = Display ? Display.get() : &transform();
    UpdateDirection();
}

void PipeItem::Update() {
    // A piece emptied and refilled with the same agent in one check ends with pendingLook equal to
    // shownLook, so nothing changes on screen.
    if (pendingLook != shownLook && Engine::Time::timeAsDouble() >= lookAt) ShowLook(pendingLook);
    if (!Display) return;
    float dt = Engine::Time::deltaTime();
    Engine::Quat now = Display->localRotation();
    if (!(now == nextRotation)) {
        // Close enough reads as there, so a finished turn stops costing a slerp every frame.
        Engine::Quat q = Engine::Quat::Angle(now, nextRotation) < 0.1f
                             ? nextRotation
                             : Engine::Quat::Slerp(now, nextRotation, dt * TURN_RATE);
        Display->SetLocalRotation(q);
    }
    if (shake > 0) {
        // The swing shrinks with the time left: at 0.175 s of 0.35 it is at most 0.06 units. On
        // the last step x is 0, which puts the picture back exactly on displayHome.
        shake = std::max(0.0f, shake - dt);
        float x = shake > 0 ? SHAKE_RANGE * std::sin(shake * SHAKE_RATE) * (shake / SHAKE_TIME) : 0.0f;
        Display->SetLocalPosition({displayHome.x + x, displayHome.y, displayHome.z});
    }
}

void PipeItem::OnItemClick(Engine::BaseEventData*) {
    Game* g = GetGame();
    if (g && g->IsFinished()) return;
    // Sources and goals never turn; turning their picture would show openings they do not have.
    if (!IsTurnable()) return;
    if (isLocked) {
        // A bolted piece answers with a short shake and a clank, so the player sees why nothing turned.
        if (shake <= 0) shake = SHAKE_TIME;
        Engine::Phone::HapticFeedback::Generate(Engine::Phone::UIFeedbackType::Warning);
        if (auto* snd = SoundSystem::Instance()) snd->PlaySFX(ExSoundIDs::SFX_CLANK);
        return;
    }
    // Builds on the target, not on the rotation shown, so two quick taps add up to 180 degrees
    // even while the first turn is running. Normalizing keeps rounding errors from piling up over
    // many taps.
    nextRotation = (nextRotation * Engine::Quat::Euler(0, 0, -90)).Normalized();
    TurnRight();
    if (auto* snd = SoundSystem::Instance()) snd->PlaySFX(ExSoundIDs::SFX_POP_BUBBLE);
    Engine::Phone::HapticFeedback::Generate(Engine::Phone::UIFeedbackType::ImpactLight);
    if (g) g->CheckGameStatus(false);
}

void PipeItem::SetLook(int index) {
    pendingLook = index;
    Game* g = GetGame();
    if (!g) {
        ShowLook(index);
        return;
    }
    // Shown by Update: emptying at the next frame (so a piece the trace fills again does not blink), a fill
    // when its turn in the trace comes.
    lookAt = index == DEACTIVE ? 0.0 : g->FillTime();
}

void PipeItem::ShowLook(int index) {
    // Recorded even when no material fits, so Update does not try again every frame.
    shownLook = index;
    if (index < 0 || index >= static_cast<int>(materials.size()) || !materials[index]) return;
    for (auto& r : meshRenderer)
        if (r) r->SetSharedMaterial(materials[index]);
}

void PipeItem::ActivePipe(int index) {
    // The first agent to arrive keeps the piece, and its turn from FillTime is drawn only once.
    if (isActive) return;
    isActive = true;
    activeIndex = index;
    SetLook(index);
}

void PipeItem::DeactivePipe() {
    if (!isActive) return;
    // Marks the sprays as surplus without stopping them: a refill in the same check takes them
    // over, otherwise Game::CleanUpParticle stops them.
    particleIndex = 0;
    isActive = false;
    SetLook(DEACTIVE);
}

void PipeItem::CheckSurround(int ignoreDir) {
    particleIndex = 0;
    LevelNet net;
    TraceFrom(net, this, ignoreDir);
}

void PipeItem::CleanUpParticleList() {
    // With three sprays listed and particleIndex 1, the last two are stopped and dropped. A
    // stopped spray returns to its pool for reuse, so the list must let go of it.
    while (particleList.size() > static_cast<size_t>(particleIndex)) {
        if (ParticleLifeCheck* fx = particleList.back().get(); fx && fx->IsPlaying()) fx->Stop();
        particleList.pop_back();
    }
}

// Casts one unit from raycastPoint toward one side, on the piece's own layer only. The first
// collider of another object in the hit list decides: one with a PipeItem is the neighbour, one
// without leaves the kind at its initial value, as does a ray that hits nothing.
Look<PipeItem*> PipeItem::LookAlong(int dir) const {
    Look<PipeItem*> out;
    const Engine::Transform* from = raycastPoint ? raycastPoint.get() : &transform();
    Engine::Vec3 o = from->position();
    int mask = 1 << gameObject().layer;
    // Looked along by every piece as the board settles: the hit list keeps its room (one game thread).
    static std::vector<Engine::RaycastHit2D> hits;
    Engine::Physics2D::RaycastAll({o.x, o.y}, SideVector(dir), 1.0f, hits, mask);
    const Engine::GameObject* self = &gameObject();
    for (const auto& hit : hits) {
        Engine::GameObject* other = &hit.collider->gameObject();
        if (other == self) {
            // An open end needs the ray to meet this piece's own collider and nothing else.
            if (hits.size() == 1) out.kind = Look<PipeItem*>::OPEN_END;
            continue;
        }
        if (auto* p = other->GetComponent<PipeItem>()) {
            out.kind = Look<PipeItem*>::PIPE;
            out.neighbour = p;
        }
        return out;
    }
    return out;
}

void PipeItem::GenerateFX(int dir) {
    Game* g = GetGame();
    if (!g) return;
    // Calls within a look take slot 0, 1 and so on, so sprays of the last trace are reused in
    // order; a slot whose spray is gone is filled again in place.
    int index = particleIndex++;
    ParticleLifeCheck* fx = nullptr;
    if (index < static_cast<int>(particleList.size())) fx = particleList[index].get();
    if (!fx) {
        fx = g->GetParticleFX(activeIndex - 1);
        if (!fx) {
            --particleIndex;  // no spray template for this agent: the flow still runs, unseen
            return;
        }
        if (index < static_cast<int>(particleList.size()))
            particleList[index] = fx;
        else
            particleList.emplace_back(fx);
    }
    const Engine::Transform* at = Display ? Display.get() : &transform();
    Engine::Vec2 side = SideVector(dir);
    Engine::Vec3 p = at->position();
    // The angles fit a spray that points down when unrotated: +90 degrees turns down into right,
    // 180 into up.
    float angle = dir == LEFT ? -90.0f : dir == RIGHT ? 90.0f : dir == TOP ? 180.0f : 0.0f;
    Engine::Transform& t = fx->transform();
    t.SetPosition({p.x + side.x * 0.5f, p.y + side.y * 0.5f, p.z - 0.1f});
    t.SetRotation(Engine::Quat::Euler(0, 0, angle));
    if (!fx->gameObject().activeSelf()) fx->gameObject().SetActive(true);
    // A reused spray that still plays is only moved, not restarted.
    if (!fx->IsPlaying()) fx->Play();
}

void StartPipe::Serialize(Engine::Fields& f) {
    PipeItem::Serialize(f);
    f.Enum("raycastDir", raycastDir, {{"LEFT", LEFT}, {"RIGHT", RIGHT}, {"TOP", TOP}, {"BOTTOM", BOTTOM}});
    f.Enum("holderType", holderType, {{"ICE", HOLDER_TYPE::ICE}, {"GAS", HOLDER_TYPE::GAS}});
}

void StartPipe::Awake() {
    PipeItem::Awake();
    // Stored after the base Awake, whose UpdateDirection would otherwise come last.
    direction = raycastDir;
    ActivePipe(static_cast<int>(holderType));
}

void StartPipe::BeginGame() {
    PipeItem::BeginGame();
    if (Game* g = GetGame()) {
        // The pool has to exist before a trace reaches GenerateFX, or the flow runs without spray.
        // ICE is 1 and GAS 2, hence pool indices 0 and 1.
        g->InitEffectPool(static_cast<int>(holderType) - 1);
        if (holderType == HOLDER_TYPE::ICE)
            g->TriggerIceAmbience();
        else
            g->TriggerGasAmbience();
    }
}

}  // namespace PipeTurnGame
