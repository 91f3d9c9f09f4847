#pragma once
// Goals: the pipe ends at the characters. The villain's goal wins when the flow reaches it, an innocent's
// loses. An ice goal freezes its character into a block of ice; a gas goal turns its face green as it dies.
// A goal the flow did not reach reacts with a happy face (or, for the villain, a gloat).
#include <vector>

#include "games/pipeturn/pipe_item.h"
#include "platform/engine/math.h"

namespace Engine {
class Animator;
class ParticleSystem;
class SpriteRenderer;
}  // namespace Engine
namespace PullThePinGame {
class CharacterModel;
class EmojiHandler;
}  // namespace PullThePinGame

namespace PipeTurnGame {

class EndPipe : public PipeItem {
public:
    void Serialize(Engine::Fields& f) override;
    void Awake() override;
    void UpdateGame(float dt) override;
    PIPE_TYPE GetPipeType() const override { return PIPE_TYPE::END_PIPE; }

    // The reaction of the character: suffering when the flow reached this goal, happy otherwise.
    virtual void TriggerEndAnimation();

    bool IsFreezing() const { return isFreezing; }
    PullThePinGame::CharacterModel* Model() const;

    // Scene data.
    int raycastDir = BOTTOM;
    bool IsGoodEnd = false;        // the villain stands here
    int startIds = 0, endIds = 0;  // the character's cries, sound identifiers (both included)
    Engine::Ref<Engine::ParticleSystem> pFX;
    Engine::Ref<Engine::Animator> animator;
    Engine::Ref<Engine::Transform> iceCube;
    Engine::Ref<PullThePinGame::EmojiHandler> failEmoji;

protected:
    // The reactions both kinds share.
    void StartBurst();
    void Cry();
    void ReactHappily();

    Engine::Ref<PullThePinGame::CharacterModel> characterModel;
    bool isFreezing = false;
};

class EndPipeGas : public EndPipe {
public:
    static constexpr float CHANGE_TIMER = 1.0f;

    void Serialize(Engine::Fields& f) override;
    void UpdateGame(float dt) override;
    void TriggerEndAnimation() override;

    bool IsGasing() const { return isGasing; }

    // Scene data.
    Engine::Color greenFaceColor{0.45f, 0.8f, 0.3f, 1};

private:
    Engine::Color faceColor = Engine::Color::White();
    Engine::Ref<Engine::SpriteRenderer> faceMaterial;
    float ticker = 0;
    bool isGasing = false;
};

}  // namespace PipeTurnGame
