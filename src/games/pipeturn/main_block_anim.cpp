/*
 * Stages the hero and heroine: the triggers set animator states, faces and emojis, and a win runs
 * on as a coroutine. Turning is split in two: Awake and WinSequence only store target rotations,
 * while Update moves both figures toward them frame by frame. winRunning is set from the start of
 * the sequence until its last step or OnDestroy.
 */
#include "games/pipeturn/main_block_anim.h"

#include "audio/sound_system.h"
#include "games/cast/character_model.h"
#include "games/cast/emoji_handler.h"
#include "games/cast/facing.h"
#include "games/cast/human_animation_catcher.h"
#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/render/particle_system.h"

namespace PipeTurnGame {

QUARTET_COMPONENT(MainBlockAnim, "PipeTurnGame.MainBlockAnim", GameItem);
QUARTET_METHOD(MainBlockAnim, "TriggerPressButton", &MainBlockAnim::TriggerPressButton);

using PullThePinGame::EmojiHandler;

namespace {

// factor is the share of the remaining turn covered this frame: at 0.02 s and ROTATE_RATE 10 it is
// 0.2. Slerp by such shares only creeps closer, so within 0.1 the target is set outright, and the
// equality test then ends the work.
void TurnToward(Engine::Transform& t, const Engine::Quat& target, float factor) {
    Engine::Quat now = t.rotation();
    if (now == target) return;
    t.SetRotation(Engine::Quat::Angle(now, target) < 0.1f ? target
                                                          : Engine::Quat::Slerp(now, target, factor));
}

// The facing (in this side view: toward world right or left) that looks from one node to another.
Engine::Quat LookFromTo(const Engine::Transform& from, const Engine::Transform& to) {
    return PullThePinGame::FacingRotation(to.position().x < from.position().x ? -1 : 1);
}

}  // namespace

void MainBlockAnim::Serialize(Engine::Fields& f) {
    f("guy", guy);
    f("girl", girl);
    f("door", door);
    f("button", button);
    f("heartFX", heartFX);
    f("winEmoji", winEmoji);
}

void MainBlockAnim::Awake() {
    if (guy) {
        guyModel = guy->gameObject().GetComponent<PullThePinGame::CharacterModel>();
        guyRelay = guy->gameObject().GetComponent<PullThePinGame::HumanAnimationCatcher>();
        // The target starts at the present rotation; otherwise Update would turn him to the
        // identity rotation from the first frame.
        guyNextRot = guy->transform().rotation();
    }
    if (girl) girlNextRot = girl->transform().rotation();
}

void MainBlockAnim::OnDestroy() {
    // The sequence uses this component's fields after each wait, so it must not outlive the
    // component.
    StopCoroutine(winHandle);
    winRunning = false;
}

void MainBlockAnim::Update() {
    float factor = Engine::Time::deltaTime() * ROTATE_RATE;
    if (girl) TurnToward(girl->transform(), girlNextRot, factor);
    if (guy) TurnToward(guy->transform(), guyNextRot, factor);
}

void MainBlockAnim::TriggerPressButton() {
    for (Engine::Animator* a : {guy.get(), button.get()}) {
        if (!a) continue;
        // Clears a press still waiting from an earlier tap before raising the new one.
        a->ResetTrigger("press");
        a->SetTrigger("press");
    }
}

void MainBlockAnim::TriggerLose() {
    if (guyModel) guyModel->SetFace(PullThePinGame::FaceID::SAD);
    if (guy) guy->SetBool("lose", true);
    if (GUY_EMOJI < static_cast<int>(winEmoji.size()) && winEmoji[GUY_EMOJI])
        winEmoji[GUY_EMOJI]->TriggerEmoji(EmojiHandler::EMOJI::SAD);
}

void MainBlockAnim::TriggerWin() {
    // A second call during the walk would start a second coroutine moving the same figures.
    if (winRunning) return;
    winRunning = true;
    winHandle = StartCoroutine(WinSequence());
}

Engine::Co MainBlockAnim::WinSequence() {
    if (door) door->SetTrigger("open");
    co_await Engine::WaitForSeconds(0.5f);
    if (girl && guy) {
        girlNextRot = LookFromTo(girl->transform(), guy->transform());
        guyNextRot = LookFromTo(guy->transform(), girl->transform());
        girl->SetTrigger("walk");
        // She walks along her own facing, one unit a second, until she stands by him.
        for (;;) {
            // Checked every round because either object can go away while the coroutine waits for
            // the next frame.
            if (!girl || !guy) break;
            Engine::Transform& g = girl->transform();
            Engine::Vec3 d = guy->transform().position() - g.position();
            d.z = 0;
            if (d.Length() <= MEET_DISTANCE) break;
            // Her current rotation counts here, not girlNextRot, so she only gains full pace
            // toward him as Update turns her. Starting 2.35 units apart she covers 2, about two
            // seconds plus the turn.
            Engine::Vec3 forward = g.rotation() * Engine::Vec3{1, 0, 0};
            forward.z = 0;
            g.SetPosition(g.position() + forward * Engine::Time::deltaTime());
            co_await Engine::NextFrame();
        }
    }
    if (auto* snd = SoundSystem::Instance())
        snd->PlayRandomSFX(ExSoundIDs::SFX_GIRL_HAPPY_AH_1, ExSoundIDs::SFX_GIRL_HAPPY_OOH_4);
    for (auto& e : winEmoji)
        if (e) e->TriggerEmoji(EmojiHandler::EMOJI::IN_LOVE);
    if (girl) girl->SetTrigger("finish");
    if (guy) guy->SetTrigger("finish");
    if (heartFX) heartFX->Play();
    winRunning = false;
}

}  // namespace PipeTurnGame
