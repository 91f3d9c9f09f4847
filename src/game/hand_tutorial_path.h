#pragma once
// A pointing hand that shows the player a gesture: it fades and shrinks in at the first point of its path,
// travels the path segment by segment, fades and grows out, waits, and starts over until dismissed.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace Engine {
class SpriteRenderer;
}

class HandTutorialPath : public Engine::Component {
public:
    enum class STATE : int { NONE = 0, HIDE = 1, SHOW = 2, FADE_IN = 3, FADE_OUT = 4, PLAYING = 5, WAIT = 6 };
    static constexpr float FADE_TIMER = 0.25f;

    void Serialize(Engine::Fields& f) override;
    void Awake() override;
    void Update() override;

    void TriggerTutorial() { SetState(STATE::SHOW); }
    void Resume() { SetState(STATE::SHOW); }
    void Dismiss() { SetState(STATE::HIDE); }
    void SetState(STATE s);

    STATE GetState() const { return state; }
    int PointCount() const { return pointCount; }
    // The hand's current alpha and uniform scale.
    float Alpha() const;
    float Scale() const;

    Engine::Ref<Engine::Transform> displayTransform;
    Engine::Ref<Engine::SpriteRenderer> handDisplay;
    Engine::Ref<Engine::Transform> pointsRoot;
    float waitTime = 0.5f;
    float baseSpeed = 1.0f;

private:
    bool ChooseNextSegment();
    Engine::Vec3 NextPosition(Engine::Vec3 p, float dt);
    void ApplyFade(float alpha, float scale);
    Engine::Transform* HandNode() const;

    std::vector<Engine::Vec3> points;
    int pointCount = 0;
    STATE state = STATE::NONE, nextState = STATE::NONE;
    float ticker = 0;
    Engine::Vec3 startPos{}, nextPos{};
    int currentIndex = 0;
    float deltaTicker = 0, segmentTicker = 0, delta = 0, oldDelta = 0;
    float speed = 1.0f;
    Engine::Color displayColor{};
    // Every sprite of the hand (finger, palm, thumb, cuff, ring) with its own colour, faded together.
    struct Part {
        Engine::Ref<Engine::SpriteRenderer> sprite;
        Engine::Color color;
    };
    std::vector<Part> parts;
    float startScale = 1, nextScale = 1, startAlpha = 1, nextAlpha = 1;
};
