#pragma once
// The emote shown above a character (or a sub-character): one icon at a time, popped in by its animator.
#include <vector>

#include "platform/engine/component.h"

namespace Engine {
class SpriteRenderer;
class Animator;
class Sprite;
}  // namespace Engine

namespace PullThePinGame {

class EmojiHandler : public Engine::Component {
public:
    enum class EMOJI : int { IN_LOVE = 0, HAPPY = 1, SAD = 2, ANGRY = 3, AWWW = 4 };

    void Serialize(Engine::Fields& f) override;

    // Shows the icon of `e` and plays the "show" pop; an emote without an icon shows nothing.
    void TriggerEmoji(EMOJI e);
    void TriggerEmoji(int e);

    Engine::Ref<Engine::SpriteRenderer> spriteRenderer;
    Engine::Ref<Engine::Animator> animator;
    std::vector<Engine::Sprite*> sprites;
};

}  // namespace PullThePinGame
