/*
 * Walks the runner along a list of waypoints and plays the reactions of the runner and the goal.
 * StartMoving stores the list and NextLeg sets up one straight leg at a time, which UpdateGame
 * travels by moving character. Update separately turns display towards characterRot and glides it
 * through stepLeft. Touching the end point's collider ends the walk and passes the win to the
 * game, whose TriggerWin calls the EndBlock.
 */
#include "games/tilemove/start_block.h"

#include <algorithm>

#include "audio/sound_system.h"
#include "games/cast/human_animation_catcher.h"
#include "games/tilemove/game.h"
#include "games/tilemove/motion.h"
#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/phone/haptic_feedback.h"
#include "platform/physics3d/collider.h"
#include "platform/render/particle_system.h"

namespace TileMoveGame {

QUARTET_COMPONENT(StartBlock, "TileMoveGame.StartBlock", GameItem);
QUARTET_COMPONENT(EndBlock, "TileMoveGame.EndBlock", GameItem);
QUARTET_METHOD(StartBlock, "TriggerBeingCatched", &StartBlock::TriggerBeingCatched);
QUARTET_METHOD(EndBlock, "TriggerWin", &EndBlock::TriggerWin);

using EMOJI = PullThePinGame::EmojiHandler::EMOJI;

namespace {
void SideField(Engine::Fields& f, const char* name, DIRECTION& d) {
    f.Enum(name, d,
           {{"NONE", DIRECTION::NONE},
            {"TOP", DIRECTION::TOP},
            {"BOTTOM", DIRECTION::BOTTOM},
            {"LEFT", DIRECTION::LEFT},
            {"RIGHT", DIRECTION::RIGHT}});
}
}  // namespace

void StartBlock::Serialize(Engine::Fields& f) {
    SideField(f, "raycastDir", raycastDir);
    f("animator", animator);
    f("catcher", catcher);
    f("display", display);
    f("character", character);
    f("emoji", emoji);
    f("pHit", pHit);
    f("arriveStep", arriveStep);
}

void StartBlock::Awake() {
    // Starting from the display's own rotation means Update has nothing to turn until the first
    // leg sets a heading.
    if (display) characterRot = display->rotation();
    endPointLayer = Engine::Layers::NameToLayer("EndPoint");
    if (catcher) {
        // The listener holds a Ref and tests it, so an event that comes after this block is gone
        // does nothing.
        Engine::Ref<StartBlock> self(this);
        deadEndListener = catcher->DeadEndEvent.AddListener([self] {
            if (self) self->SetLose();
        });
    }
}

void StartBlock::OnDestroy() {
    // The listener is removed here because the catcher is a separate object and may outlive this
    // block.
    if (catcher && deadEndListener) catcher->DeadEndEvent.RemoveListener(deadEndListener);
    deadEndListener = 0;
}

Engine::Vec3 StartBlock::RaycastPosition() const {
    return display ? display->position() : transform().position();
}

void StartBlock::Trigger(const char* name) {
    if (animator) animator->SetTrigger(name);
}

void StartBlock::Emote(EMOJI e) {
    if (emoji) emoji->TriggerEmoji(e);
}

// Copies the waypoints, so a later trace by the game cannot change a walk in progress. Starting at
// -1 lets NextLeg step on to index 0; with an empty list it goes straight to SetWin.
void StartBlock::StartMoving(const std::vector<Engine::Vec3>& list) {
    positions = list;
    lastIndex = -1;
    NextLeg();
    Trigger("run");
    Emote(EMOJI::HAPPY);
    Engine::Phone::HapticFeedback::Generate(Engine::Phone::UIFeedbackType::Success);
    if (auto* s = SoundSystem::Instance()) s->PlaySFX(ExSoundIDs::SFX_MAN_HAPPY_1);
}

void StartBlock::NextLeg() {
    ++lastIndex;
    // Running out of waypoints also counts as arriving, for a walk that ends without touching the
    // end point's collider.
    if (lastIndex < 0 || static_cast<size_t>(lastIndex) >= positions.size()) {
        walking = false;
        SetWin();
        return;
    }
    // Each leg starts from where the character really stands, so the first leg needs no waypoint
    // for the start.
    startPosition = character ? character->position() : transform().position();
    nextPosition = positions[static_cast<size_t>(lastIndex)];
    offset = {};
    distance = Engine::Vec3::Distance(startPosition, nextPosition);
    // Two equal points give a distance of 0 and a zero direction, which avoids the division;
    // UpdateGame then moves on to the next leg at its next call.
    direction = distance > 0 ? (nextPosition - startPosition) * (1.0f / distance) : Engine::Vec3{};
    // A waypoint straight above or below keeps the heading.
    if (std::abs(direction.x) + std::abs(direction.z) > 1e-4f) characterRot = LookRotation(direction);
    walking = true;
}

void StartBlock::UpdateGame(float dt) {
    GameItem::UpdateGame(dt);
    if (isFinished || !walking) return;
    offset = offset + direction * (dt * MOVING_RATE);
    // A long frame may overshoot: on a leg of length 1, an offset of 0.95 plus 0.1 is cut back to
    // 1, so the character stops on the waypoint before it turns.
    if (offset.Length() > distance) offset = direction * distance;
    if (character) character->SetPosition(startPosition + offset);
    if (offset.Length() >= distance) NextLeg();
}

// Runs apart from UpdateGame and does not look at isFinished, so the arrival step and the last
// turn can still play out after the walk has ended.
void StartBlock::Update() {
    if (!display) return;
    GlideStep(*display, stepLeft, Engine::Time::deltaTime(), STEP_SPEED);
    Engine::Quat r = display->rotation();
    if (r == characterRot) return;
    Engine::Quat next = Engine::Quat::Slerp(r, characterRot, Engine::Time::deltaTime() * ROTATE_RATE);
    // Within a hundredth of a degree it is there.
    display->SetRotation(Engine::Quat::Angle(next, characterRot) < 0.01f ? characterRot : next);
}

void StartBlock::OnTriggerEnter(Engine::Collider& other) {
    if (isFinished || other.gameObject().layer != endPointLayer) return;
    Trigger("win");
    Emote(EMOJI::IN_LOVE);
    isFinished = true;
    // Clearing walking with isFinished leaves the remaining waypoints unused. The flag also keeps
    // a second contact from triggering the win again.
    walking = false;
    stepLeft = arriveStep;
    if (Game* g = GetGame()) g->TriggerWin();
}

void StartBlock::TriggerDead(bool triggerHitParticle) {
    // TriggerDead and TriggerBeingCatched share isDead, so whichever comes first plays its
    // reaction and the other is ignored.
    if (isDead) return;
    isDead = true;
    if (triggerHitParticle && pHit) pHit->Play();
    Emote(EMOJI::AWWW);
    if (auto* s = SoundSystem::Instance()) s->PlaySFX(ExSoundIDs::SFX_OUH);
    Trigger("die");
}

void StartBlock::TriggerBeingCatched() {
    if (isDead) return;
    isDead = true;
    Emote(EMOJI::AWWW);
    if (auto* s = SoundSystem::Instance())
        s->PlayRandomSFX(ExSoundIDs::SFX_MAN_SAD_1, ExSoundIDs::SFX_MAN_SAD_2);
    Trigger("beingCatched");
}

void EndBlock::Serialize(Engine::Fields& f) {
    SideField(f, "raycastDir", raycastDir);
    f("animator", animator);
    f("emoji", emoji);
    f("display", display);
    f("winStep", winStep);
}

void EndBlock::Update() {
    if (display) GlideStep(*display, stepLeft, Engine::Time::deltaTime(), StartBlock::STEP_SPEED);
}

// The trace back from the goal starts at the visible model when there is one, just as it does for
// the runner.
Engine::Vec3 EndBlock::RaycastPosition() const {
    return display ? display->position() : transform().position();
}

void EndBlock::TriggerWin() {
    if (auto* s = SoundSystem::Instance())
        s->PlayRandomSFX(ExSoundIDs::SFX_GIRL_HAPPY_AH_1, ExSoundIDs::SFX_GIRL_HAPPY_OOH_4);
    if (animator) animator->SetTrigger("win");
    if (emoji) emoji->TriggerEmoji(EMOJI::IN_LOVE);
    // Only sets the step; Update spends it over the following frames at the runner's STEP_SPEED,
    // so the two move at the same pace.
    stepLeft = winStep;
}

}  // namespace TileMoveGame
