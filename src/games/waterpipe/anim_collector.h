#pragma once
// The end-scene holder: at creation it picks one end scene at random from its templates and places it under
// its parent; it then passes the ending's two moments (the zoom starts, the zoom ends) on to that scene.
#include <vector>

#include "games/waterpipe/game_item.h"
#include "platform/engine/resources.h"

namespace Engine {
class ParticleSystem;
class Transform;
}  // namespace Engine
namespace PullThePinGame {
class EmojiHandler;
}

namespace WaterPipeGame {

class EndAnimationHandler;

class AnimCollector : public GameItem {
public:
    void Serialize(Engine::Fields& f) override;
    void Awake() override;
    void Start() override;

    void TriggerPreEndAnimation();
    void TriggerEndAnimation();
    EndAnimationHandler* Handler() const;
    // Which template was chosen, or -1.
    int ChosenIndex() const { return chosen; }

    Engine::Ref<Engine::Transform> animationParent;
    std::vector<Engine::TemplateRef> animationTemplates;
    Engine::Ref<Engine::ParticleSystem> waterFX;
    Engine::Ref<PullThePinGame::EmojiHandler> guyEmoji;

private:
    Engine::Ref<EndAnimationHandler> handler;
    int chosen = -1;
};

}  // namespace WaterPipeGame
