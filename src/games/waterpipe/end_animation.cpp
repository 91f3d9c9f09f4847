/*
 * Drives the characters, faces, emojis and sounds of the end scenes through virtual calls that
 * AnimCollector makes: StartAnimation, then TriggerPreEndAnimation, then TriggerEndAnimation. The
 * base class holds the shared win, which each derived scene runs first before adding its own
 * reaction. Awake looks up the face models from the animators, so it must run before a face can
 * change.
 */
#include "games/waterpipe/end_animation.h"

#include "audio/sound_system.h"
#include "games/cast/character_model.h"
#include "games/cast/emoji_handler.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/render/particle_system.h"

namespace WaterPipeGame {

QUARTET_COMPONENT(EndAnimationHandler, "WaterPipeGame.EndAnimationHandler", GameItem);
QUARTET_COMPONENT(FatGuyAnimation, "WaterPipeGame.FatGuyAnimation", EndAnimationHandler);
QUARTET_COMPONENT(OnFireAnimation, "WaterPipeGame.OnFireAnimation", EndAnimationHandler);
QUARTET_COMPONENT(PotFlowerAnimation, "WaterPipeGame.PotFlowerAnimation", EndAnimationHandler);

using PullThePinGame::CharacterModel;
using PullThePinGame::FaceID;
using EMOJI = PullThePinGame::EmojiHandler::EMOJI;

namespace {

// This helper and the next two ignore an empty reference, so a scene may leave out a character or
// an emoji and the rest of its moment still plays.
void Trigger(const Engine::Ref<Engine::Animator>& a, const char* name) {
    if (a) a->SetTrigger(name);
}
void Face(const Engine::Ref<CharacterModel>& m, FaceID f) {
    if (m) m->SetFace(f);
}
void Emote(const Engine::Ref<PullThePinGame::EmojiHandler>& e, EMOJI x) {
    if (e) e->TriggerEmoji(x);
}
// The model is sought on the animator's own object, so the two components must sit together;
// otherwise the result is null and later face changes are skipped.
CharacterModel* ModelOf(const Engine::Ref<Engine::Animator>& a) {
    return a ? a->GetComponent<CharacterModel>() : nullptr;
}

}  // namespace

void EndAnimationHandler::Serialize(Engine::Fields& f) {
    f("waterStartSpeed", waterStartSpeed);
    f("girl", girl);
    f("heartFX", heartFX);
    f("generalAnimator", generalAnimator);
}

CharacterModel* EndAnimationHandler::GirlModel() const {
    return girlModel.get();
}
Engine::AudioSource* OnFireAnimation::FireAmbience() const {
    return fireAmbience.get();
}

void EndAnimationHandler::Awake() {
    girlModel = ModelOf(girl);
}

void EndAnimationHandler::TriggerEndAnimation() {
    if (auto* s = SoundSystem::Instance())
        s->PlayRandomSFX(ExSoundIDs::SFX_GIRL_HAPPY_AH_1, ExSoundIDs::SFX_GIRL_HAPPY_OOH_4);
    Trigger(generalAnimator, "win");
    Face(girlModel, FaceID::HAPPY);
    Trigger(girl, "win");
    if (heartFX) heartFX->Play();
}

void FatGuyAnimation::Serialize(Engine::Fields& f) {
    EndAnimationHandler::Serialize(f);
    f("fatGuy", fatGuy);
    f("fatGuyEmoji", fatGuyEmoji);
    f("girlEmoji", girlEmoji);
}

void FatGuyAnimation::Awake() {
    // The base call fills girlModel; without it the girl's face would never change in this scene.
    EndAnimationHandler::Awake();
    fatGuyModel = ModelOf(fatGuy);
}

void FatGuyAnimation::StartAnimation() {
    Face(girlModel, FaceID::ANGRY);
    Trigger(girl, "no");
    Face(fatGuyModel, FaceID::HAPPY);
    Emote(girlEmoji, EMOJI::ANGRY);
    Emote(fatGuyEmoji, EMOJI::IN_LOVE);
}

// Plays while the camera is still zooming, so the guy is hit before the girl's win begins. The
// base version is empty, so it is not called.
void FatGuyAnimation::TriggerPreEndAnimation() {
    Trigger(fatGuy, "shot");
    Face(fatGuyModel, FaceID::SAD);
    if (auto* s = SoundSystem::Instance())
        s->PlayRandomSFX(ExSoundIDs::SFX_THIEF_HURT_1, ExSoundIDs::SFX_THIEF_HURT_2);
    Emote(fatGuyEmoji, EMOJI::AWWW);
}

void FatGuyAnimation::TriggerEndAnimation() {
    EndAnimationHandler::TriggerEndAnimation();
    // The emoji belongs to the derived scenes and not to the base, so each one switches it after
    // the shared win.
    Emote(girlEmoji, EMOJI::IN_LOVE);
}

void OnFireAnimation::Serialize(Engine::Fields& f) {
    EndAnimationHandler::Serialize(f);
    f("fireFX", fireFX);
    f("girlEmoji", girlEmoji);
}

void OnFireAnimation::BeginGame() {
    EndAnimationHandler::BeginGame();
    if (fireAmbience) return;  // begun again: the loop already plays
    // The source is kept so that the win or the end of the scene can stop the loop. Without a
    // sound system it stays null and both skip it.
    if (auto* s = SoundSystem::Instance()) fireAmbience = s->PlayAmbience(ExSoundIDs::AMB_FIRE_LOOP);
}

// A level that is lost or left early does not reach TriggerEndAnimation, so the loop has to be
// stopped here too.
void OnFireAnimation::OnDestroy() {
    if (fireAmbience) fireAmbience->Stop();
    fireAmbience = nullptr;
    EndAnimationHandler::OnDestroy();
}

void OnFireAnimation::StartAnimation() {
    Trigger(girl, "thinking");
    Face(girlModel, FaceID::SAD);
    Emote(girlEmoji, EMOJI::AWWW);
}

void OnFireAnimation::TriggerEndAnimation() {
    EndAnimationHandler::TriggerEndAnimation();
    // The flames and their sound end separately: this stops the particles, and the last line stops
    // the loop begun in BeginGame.
    if (fireFX) fireFX->Stop();
    Emote(girlEmoji, EMOJI::IN_LOVE);
    if (fireAmbience) fireAmbience->Stop();
}

void PotFlowerAnimation::Serialize(Engine::Fields& f) {
    EndAnimationHandler::Serialize(f);
    f("girlEmoji", girlEmoji);
}

// This scene has no reaction of its own when the zoom starts, so the sad pose set here lasts until
// the zoom ends.
void PotFlowerAnimation::StartAnimation() {
    Face(girlModel, FaceID::SAD);
    Trigger(girl, "thinking");
    Emote(girlEmoji, EMOJI::SAD);
}

void PotFlowerAnimation::TriggerEndAnimation() {
    EndAnimationHandler::TriggerEndAnimation();
    Emote(girlEmoji, EMOJI::IN_LOVE);
}

}  // namespace WaterPipeGame
