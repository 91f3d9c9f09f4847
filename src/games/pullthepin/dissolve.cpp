/*
 * Scales the alpha of a group of sprites together, working from the base values that Setup records
 * before SetAmount changes them.
 */
#include "games/pullthepin/dissolve.h"

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/render/sprite_renderer.h"

namespace PullThePinGame {

void Dissolve::Setup(const std::vector<Engine::Ref<Engine::SpriteRenderer>>& parts, Engine::Transform* root) {
    // A second call could record faded alphas as the base.
    if (setUp_) return;
    setUp_ = true;
    parts_ = parts;
    if (parts_.empty() && root)
        for (Engine::SpriteRenderer* s :
             root->gameObject().GetComponentsInChildren<Engine::SpriteRenderer>(true))
            parts_.emplace_back(s);
    alpha_.reserve(parts_.size());
    // A null part still gets an entry, so that both lists share one index.
    for (auto& p : parts_) alpha_.push_back(p ? p->color.a : 1.0f);
}

void Dissolve::SetAmount(float amount) {
    amount_ = amount;
    // A part with base alpha 0.8 gets 0.6 at amount 0.25.
    for (size_t i = 0; i < parts_.size(); ++i)
        if (auto* p = parts_[i].get()) p->color.a = alpha_[i] * (1.0f - amount);
}

}  // namespace PullThePinGame
