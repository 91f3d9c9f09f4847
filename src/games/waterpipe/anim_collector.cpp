/*
 * Places one end scene in the level and relays the level's events to it. Awake picks the template
 * and keeps the handler found inside the new object, Start sets the scene going, and the two
 * trigger methods forward the later moments. Without a handler the forwarding is skipped, while
 * guyEmoji still reacts.
 */
#include "games/waterpipe/anim_collector.h"

#include "games/cast/emoji_handler.h"
#include "games/waterpipe/end_animation.h"
#include "platform/engine/engine.h"
#include "platform/render/particle_system.h"

namespace WaterPipeGame {

QUARTET_COMPONENT(AnimCollector, "WaterPipeGame.AnimCollector", GameItem);

void AnimCollector::Serialize(Engine::Fields& f) {
    f("animationParent", animationParent);
    f("animationTemplates", animationTemplates);
    f("waterFX", waterFX);
    f("guyEmoji", guyEmoji);
}

EndAnimationHandler* AnimCollector::Handler() const {
    return handler.get();
}

void AnimCollector::Awake() {
    // A handler already held is kept, so a second Awake adds no second scene. With no templates,
    // chosen stays -1.
    if (handler || animationTemplates.empty()) return;
    chosen = Engine::Random::Range(0, static_cast<int>(animationTemplates.size()));
    Engine::Transform* parent = animationParent ? animationParent.get() : &transform();
    if (Engine::GameObject* go = Engine::Instantiate(animationTemplates[static_cast<size_t>(chosen)], parent))
        handler = go->GetComponentInChildren<EndAnimationHandler>(true);
    if (!handler) Engine::Log::Warning("[WaterPipe] the chosen end scene has no end animation handler");
}

void AnimCollector::Start() {
    EndAnimationHandler* h = handler.get();
    if (!h) return;
    h->StartAnimation();
    // The water's speed belongs to the chosen scene, so it can be set only once Awake has found
    // the handler.
    if (waterFX) waterFX->startSpeed = {h->waterStartSpeed, h->waterStartSpeed};
}

void AnimCollector::TriggerPreEndAnimation() {
    if (EndAnimationHandler* h = handler.get()) h->TriggerPreEndAnimation();
    if (guyEmoji) guyEmoji->TriggerEmoji(PullThePinGame::EmojiHandler::EMOJI::HAPPY);
}

void AnimCollector::TriggerEndAnimation() {
    if (EndAnimationHandler* h = handler.get()) h->TriggerEndAnimation();
}

}  // namespace WaterPipeGame
