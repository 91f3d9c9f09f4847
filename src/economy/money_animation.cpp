/*
 * Moves coin icons across the canvas in two eased legs: a slowing burst to a random spot, then an
 * accelerating flight to the target. MakeFlight creates the icons and starts each through
 * FlyToPos, whose coroutine destroys the icon at the end. TargetIn supplies a counter's position
 * in the coordinates the flight uses.
 */
#include "economy/money_animation.h"

#include <algorithm>

#include "platform/animation/easing.h"
#include "platform/engine/engine.h"
#include "platform/ui/rect_transform.h"

void MoneyAnimation::Serialize(Engine::Fields& f) {
    f("tfRect", tfRect);
    f("randomDistance", randomDistance);
    f("timer", timer);
}

void MoneyAnimation::Awake() {
    if (!tfRect) tfRect = GetComponent<Engine::RectTransform>();
}

void MoneyAnimation::FlyToPos(Engine::Vec2 from, Engine::Vec2 pos) {
    if (isFlying) return;
    // Nothing resets the flag, since the icon is destroyed when its flight ends.
    isFlying = true;
    StartCoroutine(Flying(from, pos));
}

Engine::Co MoneyAnimation::Flying(Engine::Vec2 from, Engine::Vec2 pos) {
    auto place = [this](Engine::Vec2 p) {
        if (tfRect) tfRect->anchoredPosition = p;
    };
    place(from);
    Engine::Vec2 offset{Engine::Random::Range(-randomDistance, randomDistance),
                        Engine::Random::Range(-randomDistance, randomDistance)};
    Engine::Vec2 burst = from + offset;
    // A timer of 1 gives the burst 1/3 s and the second leg 2/3 s; the lower bound keeps a timer
    // of 0 from dividing by zero.
    const float part = std::max(timer / 3, 1e-3f);
    for (float t = 0; t < 1;) {
        co_await Engine::WaitForEndOfFrame();
        // Capping t at 1 makes the last step land on the burst spot, where the second leg begins.
        t = std::min(1.0f, t + Engine::Time::deltaTime() / part);
        place({Engine::Easing::EaseOutCubic(from.x, burst.x, t),
               Engine::Easing::EaseOutCubic(from.y, burst.y, t)});
    }
    const float rest = std::max(timer - part, 1e-3f);
    for (float t = 0; t < 1;) {
        co_await Engine::WaitForEndOfFrame();
        t = std::min(1.0f, t + Engine::Time::deltaTime() / rest);
        place(
            {Engine::Easing::EaseInCubic(burst.x, pos.x, t), Engine::Easing::EaseInCubic(burst.y, pos.y, t)});
    }
    Engine::Destroy(&gameObject());
}

void MoneyAnimation::MakeFlight(const Engine::TemplateRef& coinTemplate, Engine::RectTransform* container,
                                int count, Engine::Vec2 from, Engine::Vec2 to) {
    if (!coinTemplate || !container) return;
    for (int i = 0; i < count; ++i) {
        Engine::GameObject* go = Engine::Instantiate(coinTemplate, &container->transform());
        if (!go) return;
        if (auto* coin = go->GetComponent<MoneyAnimation>()) coin->FlyToPos(from, to);
    }
}

Engine::Vec2 MoneyAnimation::TargetIn(const Engine::RectTransform& target,
                                      const Engine::RectTransform& container) {
    // The result is measured from the container's centre: at width 1000, a target with anchor
    // maximum 1 and x -100 gives -100 + 1000 * 0.5 = 400.
    Engine::Vec2 size = container.size();
    return {target.anchoredPosition.x + size.x * (target.anchorMax.x - 0.5f),
            target.anchoredPosition.y + size.y * (target.anchorMax.y - 0.5f)};
}

QUARTET_COMPONENT(MoneyAnimation, "MoneyAnimation", Engine::Component);
