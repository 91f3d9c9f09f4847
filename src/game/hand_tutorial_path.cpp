/*
 * Runs a looping state machine that moves a hand along a list of points: fade in, play, fade out,
 * wait, then fade in again. SetState prepares each phase and Update advances it by the frame time
 * until the next is due. Both fades share one ticker and one set of start and end values, with
 * nextState saying what follows. Awake has to read the points first, since a fade-in is refused
 * without them.
 */
#include "game/hand_tutorial_path.h"

#include "platform/animation/easing.h"
#include "platform/engine/engine.h"
#include "platform/render/sprite_renderer.h"

QUARTET_COMPONENT(HandTutorialPath, "HandTutorialPath", Engine::Component);
QUARTET_METHOD(HandTutorialPath, "TriggerTutorial", &HandTutorialPath::TriggerTutorial);
QUARTET_METHOD(HandTutorialPath, "Resume", &HandTutorialPath::Resume);
QUARTET_METHOD(HandTutorialPath, "Dismiss", &HandTutorialPath::Dismiss);

void HandTutorialPath::Serialize(Engine::Fields& f) {
    f("displayTransform", displayTransform);
    f("handDisplay", handDisplay);
    f("pointsRoot", pointsRoot);
    f("waitTime", waitTime);
    f("baseSpeed", baseSpeed);
}

Engine::Transform* HandTutorialPath::HandNode() const {
    return handDisplay ? &handDisplay->transform() : nullptr;
}

void HandTutorialPath::Awake() {
    if (!displayTransform && handDisplay) displayTransform = &handDisplay->transform();
    if (handDisplay) {
        displayColor = handDisplay->color;
        for (Engine::SpriteRenderer* r :
             handDisplay->gameObject().GetComponentsInChildren<Engine::SpriteRenderer>(true))
            if (r != handDisplay.get()) parts.push_back({r, r->color});
    }
    SetState(STATE::HIDE);
    // Positions are local to pointsRoot but later become the hand's local position, so the path
    // lines up only if the hand's parent shares that frame. They are read once, here.
    points.clear();
    if (pointsRoot)
        for (size_t i = 0; i < pointsRoot->childCount(); ++i)
            points.push_back(pointsRoot->GetChild(i)->localPosition());
    pointCount = static_cast<int>(points.size());
}

float HandTutorialPath::Alpha() const {
    return handDisplay ? handDisplay->color.a : 0.0f;
}
float HandTutorialPath::Scale() const {
    return HandNode() ? HandNode()->localScale().x : 0.0f;
}

void HandTutorialPath::ApplyFade(float alpha, float scale) {
    if (handDisplay) {
        displayColor.a = alpha;
        handDisplay->color = displayColor;
    }
    // These sprites scale their own alpha, so one authored at 0.5 shows 0.25 at a fade of 0.5,
    // while the hand sprite above takes the fade value outright.
    for (Part& p : parts)
        if (p.sprite) {
            Engine::Color c = p.color;
            c.a *= alpha;
            p.sprite->color = c;
        }
    if (Engine::Transform* h = HandNode()) h->SetLocalScale({scale, scale, scale});
}

void HandTutorialPath::SetState(STATE s) {
    if (s == state) return;
    // SHOW is a request and is never stored. The second equality test keeps a repeated trigger
    // from restarting a fade-in under way; from PLAYING it does start over at the first point.
    if (s == STATE::SHOW) s = STATE::FADE_IN;
    if (s == state) return;
    switch (s) {
        case STATE::HIDE:
            state = s;
            if (displayTransform) displayTransform->gameObject().SetActive(false);
            break;
        case STATE::FADE_IN:
            // Without a path there is nothing to show.
            if (pointCount < 1) return;
            state = s;
            if (Engine::Transform* h = HandNode()) h->SetLocalPosition(points[0]);
            if (displayTransform) displayTransform->gameObject().SetActive(true);
            ApplyFade(0, 2);
            ticker = 0;
            nextState = STATE::PLAYING;
            startScale = 2;
            nextScale = 1;
            startAlpha = 0;
            nextAlpha = 1;
            break;
        case STATE::PLAYING:
            state = s;
            currentIndex = 0;
            delta = oldDelta = deltaTicker = segmentTicker = 0;
            speed = baseSpeed;
            // A single point leaves no segment to travel, so the hand goes straight to fading out.
            // PLAYING is stored before this nested call, so FADE_OUT is what remains.
            if (!ChooseNextSegment()) SetState(STATE::FADE_OUT);
            break;
        case STATE::FADE_OUT:
            state = s;
            ApplyFade(1, 1);
            ticker = 0;
            nextState = STATE::WAIT;
            startScale = 1;
            nextScale = 2;
            startAlpha = 1;
            nextAlpha = 0;
            break;
        case STATE::WAIT:
            state = s;
            ticker = 0;
            break;
        default:
            state = s;
            break;
    }
}

bool HandTutorialPath::ChooseNextSegment() {
    if (pointCount < 2) return false;
    currentIndex += 1;
    if (currentIndex >= pointCount) return false;
    startPos = points[static_cast<size_t>(currentIndex - 1)];
    nextPos = points[static_cast<size_t>(currentIndex)];
    float d = Engine::Vec3::Distance(startPos, nextPos);
    // Dividing by the length gives long and short segments the same average pace; the test avoids
    // dividing by zero when neighbouring points coincide.
    speed = d > 0 ? baseSpeed / d : baseSpeed;
    return true;
}

Engine::Vec3 HandTutorialPath::NextPosition(Engine::Vec3 p, float dt) {
    if (pointCount == 0) return p;
    if (pointCount == 1) return points[0];
    if (deltaTicker >= 1) return p;
    deltaTicker += speed * dt;
    // With 3 points, baseSpeed 1 and a segment 2 long, speed is 0.5 and this grows by 1.5 a
    // second, so the segment takes about 0.67 seconds.
    segmentTicker += (deltaTicker - oldDelta) * static_cast<float>(pointCount);
    oldDelta = delta = deltaTicker;
    if (segmentTicker < 0) {
        segmentTicker = 0;
    } else {
        // The excess carries over: 1.2 becomes 0.2 of the next segment. When none is left,
        // returning p unchanged is the signal on which Update starts the fade-out.
        while (segmentTicker >= 1) {
            if (!ChooseNextSegment()) return p;
            segmentTicker -= 1;
        }
    }
    if (deltaTicker >= 1) deltaTicker -= 1;
    return Engine::Easing::Interpolate(Engine::Ease::OUT_QUAD, startPos, nextPos, segmentTicker);
}

void HandTutorialPath::Update() {
    float dt = Engine::Time::deltaTime();
    switch (state) {
        case STATE::FADE_IN:
        case STATE::FADE_OUT:
            if (ticker < FADE_TIMER) {
                // The clamp makes the last step land on t = 1 (0.25 × 4), so the factor must
                // change with FADE_TIMER. At ticker 0.1, t is 0.4 and a fade-in shows alpha 0.64
                // and scale 1.36.
                ticker = std::min(ticker + dt, FADE_TIMER);
                float t = ticker * 4.0f;
                ApplyFade(Engine::Easing::EaseOutQuad(startAlpha, nextAlpha, t),
                          Engine::Easing::EaseOutQuad(startScale, nextScale, t));
                if (ticker >= FADE_TIMER) SetState(nextState);
            }
            break;
        case STATE::WAIT:
            // A wait that lands exactly on waitTime still ends.
            ticker += dt;
            if (ticker >= waitTime) SetState(STATE::FADE_IN);
            break;
        case STATE::PLAYING: {
            Engine::Transform* h = HandNode();
            if (!h) break;
            Engine::Vec3 p = h->localPosition();
            Engine::Vec3 n = NextPosition(p, dt);
            if (!(n == p))
                h->SetLocalPosition(n);
            else
                SetState(STATE::FADE_OUT);
            break;
        }
        default:
            break;
    }
}
