#pragma once
// Fades a set of sprite parts as one, from 0 (whole) to 1 (gone): each part's own alpha is taken once, so a
// pooled or reused piece reappears whole when set back to 0. Used by the projectiles that fade after their
// hit and by the villains that fade after their death.
#include <vector>

#include "platform/engine/object.h"

namespace Engine {
class SpriteRenderer;
class Transform;
}  // namespace Engine

namespace PullThePinGame {

class Dissolve {
public:
    // Takes the parts once: `parts` when given, else every sprite under `root` (inactive ones too).
    void Setup(const std::vector<Engine::Ref<Engine::SpriteRenderer>>& parts, Engine::Transform* root);
    void SetAmount(float amount);
    float Amount() const { return amount_; }
    bool IsSetUp() const { return setUp_; }

private:
    std::vector<Engine::Ref<Engine::SpriteRenderer>> parts_;
    std::vector<float> alpha_;
    float amount_ = 0;
    bool setUp_ = false;
};

}  // namespace PullThePinGame
