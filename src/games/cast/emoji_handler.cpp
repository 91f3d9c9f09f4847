/*
 * Swaps in an icon by its index in sprites and fires the animator's trigger. The enum overload
 * forwards to the index one, so both go through the same range check.
 */
#include "games/cast/emoji_handler.h"

#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"

namespace PullThePinGame {

QUARTET_COMPONENT(EmojiHandler, "PullThePinGame.EmojiHandler", Engine::Component);

void EmojiHandler::Serialize(Engine::Fields& f) {
    f("spriteRenderer", spriteRenderer);
    f("animator", animator);
    f("sprites", sprites);
}

void EmojiHandler::TriggerEmoji(EMOJI e) {
    TriggerEmoji(static_cast<int>(e));
}

void EmojiHandler::TriggerEmoji(int e) {
    // Nothing is touched on a bad index: with 3 sprites, 3 returns here and the previous icon
    // stays.
    if (e < 0 || e >= static_cast<int>(sprites.size())) return;
    if (spriteRenderer) {
        spriteRenderer->SetSprite(sprites[static_cast<size_t>(e)]);
        spriteRenderer->SetEnabled(true);
    }
    if (animator) animator->SetTrigger("show");
}

}  // namespace PullThePinGame
