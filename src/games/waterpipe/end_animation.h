#pragma once
// The end scenes of a water-pipe level. Each plays three moments: when it starts (the scene as the player
// finds it), when the camera starts to zoom onto the goal, and when the zoom ends (the water arrives and the
// goal character is happy). The common part of the last moment is shared by every scene.
#include "games/waterpipe/game_item.h"

namespace Engine {
class Animator;
class AudioSource;
class ParticleSystem;
}  // namespace Engine
namespace PullThePinGame {
class CharacterModel;
class EmojiHandler;
}  // namespace PullThePinGame

namespace WaterPipeGame {

class EndAnimationHandler : public GameItem {
public:
    void Serialize(Engine::Fields& f) override;
    void Awake() override;

    virtual void StartAnimation() {}
    virtual void TriggerPreEndAnimation() {}
    // A happy cry, the scene's "win", the goal character's happy face and "win".
    virtual void TriggerEndAnimation();

    PullThePinGame::CharacterModel* GirlModel() const;

    float waterStartSpeed = 8.0f;
    Engine::Ref<Engine::Animator> girl;
    Engine::Ref<Engine::ParticleSystem> heartFX;
    Engine::Ref<Engine::Animator> generalAnimator;

protected:
    Engine::Ref<PullThePinGame::CharacterModel> girlModel;
};

// A fat guy hogs the shower; the water blasts him off and the girl gets her shower.
class FatGuyAnimation : public EndAnimationHandler {
public:
    void Serialize(Engine::Fields& f) override;
    void Awake() override;
    void StartAnimation() override;
    void TriggerPreEndAnimation() override;
    void TriggerEndAnimation() override;

    Engine::Ref<Engine::Animator> fatGuy;
    Engine::Ref<PullThePinGame::EmojiHandler> fatGuyEmoji, girlEmoji;

private:
    Engine::Ref<PullThePinGame::CharacterModel> fatGuyModel;
};

// A fire burns beside the girl; the water puts it out.
class OnFireAnimation : public EndAnimationHandler {
public:
    void Serialize(Engine::Fields& f) override;
    void BeginGame() override;
    void OnDestroy() override;
    void StartAnimation() override;
    void TriggerEndAnimation() override;

    Engine::Ref<Engine::ParticleSystem> fireFX;
    Engine::Ref<PullThePinGame::EmojiHandler> girlEmoji;
    Engine::AudioSource* FireAmbience() const;

private:
    Engine::Ref<Engine::AudioSource> fireAmbience;
};

// The girl's flower pot is dry; the water makes it bloom.
class PotFlowerAnimation : public EndAnimationHandler {
public:
    void Serialize(Engine::Fields& f) override;
    void StartAnimation() override;
    void TriggerEndAnimation() override;

    Engine::Ref<PullThePinGame::EmojiHandler> girlEmoji;
};

}  // namespace WaterPipeGame
