/*
 * Plays out a goal's reaction once the flow has been traced. TriggerEndAnimation reads IsActive,
 * so the caller must settle the piece's fill first; an empty goal only reacts happily. A filled
 * one starts its burst and raises isFreezing or isGasing, which lets UpdateGame do the gradual
 * part over the next frames. The gas kind runs the base UpdateGame too, which returns at once
 * because the gas path leaves isFreezing unset.
 */
#include "games/pipeturn/end_pipe.h"

#include <algorithm>

#include "audio/sound_system.h"
#include "games/cast/character_model.h"
#include "games/cast/emoji_handler.h"
#include "games/pipeturn/main_block_anim.h"
#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"

namespace PipeTurnGame {

QUARTET_COMPONENT(EndPipe, "PipeTurnGame.EndPipe", PipeItem);
QUARTET_COMPONENT(EndPipeGas, "PipeTurnGame.EndPipeGas", EndPipe);

using PullThePinGame::CharacterModel;
using PullThePinGame::EmojiHandler;
using PullThePinGame::FaceID;

void EndPipe::Serialize(Engine::Fields& f) {
    PipeItem::Serialize(f);
    f.Enum("raycastDir", raycastDir, {{"LEFT", LEFT}, {"RIGHT", RIGHT}, {"TOP", TOP}, {"BOTTOM", BOTTOM}});
    f("IsGoodEnd", IsGoodEnd);
    f.EnumField("startIds", startIds, ExSoundIDNames());
    f.EnumField("endIds", endIds, ExSoundIDNames());
    f("pFX", pFX);
    f("animator", animator);
    f("iceCube", iceCube);
    f("failEmoji", failEmoji);
}

void EndPipe::Awake() {
    PipeItem::Awake();
    // The base Awake ends in UpdateDirection, so the scene's raycastDir is stored after it and has
    // the last word.
    direction = raycastDir;
    if (animator) characterModel = animator->gameObject().GetComponent<CharacterModel>();
    if (iceCube) iceCube->SetLocalScale({0, 0, 0});
}

CharacterModel* EndPipe::Model() const {
    return characterModel.get();
}

void EndPipe::StartBurst() {
    if (!pFX) return;
    if (!pFX->gameObject().activeSelf()) pFX->gameObject().SetActive(true);
    pFX->Play();
}

void EndPipe::Cry() {
    if (auto* snd = SoundSystem::Instance()) snd->PlayRandomSFX(startIds, endIds);
    if (failEmoji) failEmoji->TriggerEmoji(EmojiHandler::EMOJI::AWWW);
}

void EndPipe::ReactHappily() {
    if (characterModel) characterModel->SetFace(FaceID::HAPPY);
    if (animator) animator->SetTrigger("win");
    if (failEmoji && !gameObject().GetComponent<MainBlockAnim>())
        failEmoji->TriggerEmoji(EmojiHandler::EMOJI::HAPPY);
}

void EndPipe::TriggerEndAnimation() {
    if (!IsActive()) {
        ReactHappily();
        return;
    }
    StartBurst();
    isFreezing = true;
    if (characterModel) characterModel->SetFace(FaceID::SAD);
    if (auto* snd = SoundSystem::Instance()) {
        snd->PlayRandomSFX(startIds, endIds);
        snd->PlaySFX(ExSoundIDs::SFX_TURN_TO_ICE);
    }
    if (failEmoji) failEmoji->TriggerEmoji(EmojiHandler::EMOJI::AWWW);
}

void EndPipe::UpdateGame(float dt) {
    if (!isFreezing) return;
    // The character slows to a standstill while the ice grows around it.
    float speed = 0;
    // The animator's speed doubles as the freeze's clock: from 1 it loses dt a frame and reaches 0
    // after one second. At 0.7 the cube stands at scale 0.3. Without an animator speed is 0, so
    // the first frame shows the full cube and ends the freeze.
    if (animator) {
        speed = std::max(0.0f, animator->speed() - dt);
        animator->SetSpeed(speed);
    }
    if (speed <= 0) {
        if (pFX) pFX->Stop();
        isFreezing = false;
    }
    if (iceCube) {
        float s = std::clamp(1.0f - speed, 0.0f, 1.0f);
        iceCube->SetLocalScale({s, s, s});
    }
}

void EndPipeGas::Serialize(Engine::Fields& f) {
    EndPipe::Serialize(f);
    f("greenFaceColor", greenFaceColor);
}

void EndPipeGas::TriggerEndAnimation() {
    if (!IsActive()) {
        ReactHappily();
        return;
    }
    StartBurst();
    isGasing = true;
    if (characterModel) {
        characterModel->SetFace(FaceID::SAD);
        faceMaterial = characterModel->faceRenderer;
    }
    // Taken before the first tint, because UpdateGame blends from this colour each time and not
    // from the current one.
    if (faceMaterial) faceColor = faceMaterial->color;
    ticker = 0;
    if (animator) animator->SetTrigger("dead");
    Cry();
}

void EndPipeGas::UpdateGame(float dt) {
    EndPipe::UpdateGame(dt);
    if (!isGasing || ticker >= CHANGE_TIMER) return;
    ticker += dt;
    // ticker serves directly as the blend factor, which fits only while CHANGE_TIMER is 1: at 0.4
    // s the face is 40% of the way. The last step sets the exact target colour.
    Engine::Color c =
        ticker >= CHANGE_TIMER ? greenFaceColor : Engine::Color::Lerp(faceColor, greenFaceColor, ticker);
    if (faceMaterial) faceMaterial->color = c;
}

}  // namespace PipeTurnGame
