#pragma once
// One flying coin icon on the UI canvas: it bursts out from where coins are paid and flies along a curve to
// the coin counter, then goes away. Screens that pay coins make a handful of these (MakeFlight).
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/resources.h"

namespace Engine {
class RectTransform;
}

class MoneyAnimation : public Engine::Component {
public:
    Engine::Ref<Engine::RectTransform> tfRect;
    float randomDistance = 300;  // half-width of the burst, canvas units
    float timer = 1.0f;          // whole flight, seconds

    void Serialize(Engine::Fields& f) override;
    void Awake() override;
    // Flies from `from` to `pos` (anchored positions in the container) and destroys the icon; a second call
    // while it flies does nothing.
    void FlyToPos(Engine::Vec2 from, Engine::Vec2 pos);
    bool IsFlying() const { return isFlying; }

    // Creates `count` icons from `coinTemplate` inside `container` and flies each from `from` to `to`.
    static void MakeFlight(const Engine::TemplateRef& coinTemplate, Engine::RectTransform* container,
                           int count, Engine::Vec2 from, Engine::Vec2 to);
    // The spot of the counter `target` in the container's terms: its anchored position plus the container's
    // size × (its anchor maximum − 0.5), per axis.
    static Engine::Vec2 TargetIn(const Engine::RectTransform& target, const Engine::RectTransform& container);

private:
    Engine::Co Flying(Engine::Vec2 from, Engine::Vec2 pos);
    bool isFlying = false;
};
