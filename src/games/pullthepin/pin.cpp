/*
 * Runs pins as a state machine driven by pointer events, trigger contacts and the frame update.
 * BeginGame works out the path and casts for other pins to choose LOCKED or ACTIVE; the pointer
 * handlers then drag an ACTIVE pin or start RUNNING, and UpdateGame eases it to its destination.
 * Whoever starts RUNNING must set currentPos first, because the easing begins there. Arrival leads
 * to SWITCH_DIR for an elevator and to DONE otherwise, after which the pin fades and is
 * deactivated. State changes go through SetState, which does each state's entry work.
 */
#include "games/pullthepin/pin.h"

#include "audio/sound_system.h"
#include "base/core_utils.h"
#include "games/cast/facing.h"
#include "games/pullthepin/game.h"
#include "games/pullthepin/pin_shape.h"
#include "platform/animation/easing.h"
#include "platform/engine/engine.h"
#include "platform/input/event_trigger.h"
#include "platform/phone/haptic_feedback.h"
#include "platform/physics2d/collider2d.h"
#include "platform/physics2d/physics2d.h"
#include "platform/physics2d/rigidbody2d.h"
#include "platform/render/sprite_renderer.h"

namespace PullThePinGame {

QUARTET_COMPONENT(Pin, "PullThePinGame.Pin", GameItem);
QUARTET_COMPONENT(CavePin, "PullThePinGame.CavePin", Pin);
QUARTET_EVENT_METHOD(Pin, "OnPointerDown", &Pin::OnPointerDown);
QUARTET_EVENT_METHOD(Pin, "OnPointerUp", &Pin::OnPointerUp);
QUARTET_EVENT_METHOD(Pin, "OnDrag", &Pin::OnDrag);
QUARTET_EVENT_METHOD(Pin, "OnClick", &Pin::OnClick);

void Pin::Serialize(Engine::Fields& f) {
    f("IsElevator", IsElevator);
    f("knot", knot);
    f("knotColors", knotColors);
    f("body", body);
    f("startPin", startPin);
    f("middlePin", middlePin);
    f("endPin", endPin);
    f("pinShape", pinShape);
    f("targetPoint", targetPoint);
    f("MOVE_TIMER", MOVE_TIMER);
    f("blockedDistance", blockedDistance);
    f("RaycastLength", RaycastLength);
}

void CavePin::Serialize(Engine::Fields& f) {
    Pin::Serialize(f);
    f("upperPlatform", upperPlatform);
    f("uLeftEnd", uLeftEnd);
    f("uRightEnd", uRightEnd);
    f("lowerPlatform", lowerPlatform);
    f("lLeftEnd", lLeftEnd);
    f("lRightEnd", lRightEnd);
}

void Pin::BeginGame() {
    GameItem::BeginGame();
    if (!body) body = GetComponent<Engine::Rigidbody2D>();
    Engine::Vec3 pos = transform().position();
    if (targetPoint) {
        // Pins beyond the stopping point must not lock this one: with a length of 5 and a target 3
        // away, casts reach only 3.
        RaycastLength = std::min(RaycastLength, Engine::Vec3::Distance(pos, targetPoint->position()));
        destinationPos = targetPoint->position();
    } else {
        // A pin without a target has nowhere to go: it stays where it is.
        destinationPos = pos;
    }
    defaultPos = pos;
    direction = (destinationPos - pos).Normalized();
    UpdateArrowDirection();
    colliderLayer = Engine::Layers::NameToLayer("PinBody");
    // This comes last because the path test reads defaultPos, direction and colliderLayer; with
    // the layer still -1, every cast would report a clear way.
    SetState(HasBlockedTarget() ? STATE::LOCKED : STATE::ACTIVE);
}

bool Pin::IsHit(const std::vector<Engine::RaycastHit2D>& hits) const {
    for (const auto& h : hits) {
        if (!h.collider) continue;
        Engine::Rigidbody2D* rb = h.collider->attachedRigidbody();
        // Colliders without a rigidbody never block, and those attached to this pin's own body are
        // passed over.
        if (rb && &rb->gameObject() != &gameObject()) return true;
    }
    return false;
}

bool Pin::CastBlocked(Engine::Vec3 from, Engine::Vec3 dir, float length) const {
    if (length <= 0 || colliderLayer < 0) return false;
    // Cast several times a frame by every pin: the hit list keeps its room (the game runs on one thread).
    static std::vector<Engine::RaycastHit2D> hits;
    // RaycastAll takes a mask, not an index: layer 9 becomes 512.
    Engine::Physics2D::RaycastAll(from.xy(), dir.xy().Normalized(), length, hits, 1 << colliderLayer);
    return IsHit(hits);
}

// Casts along the pull from the tip and from the other end, then once more between the far ends of
// those two rays. Any hit on another pin's body means blocked. If the far ends coincide, the last
// cast has length 0 and counts as clear.
bool Pin::HasBlockedTarget() {
    Engine::Vec3 pos = transform().position();
    Engine::Vec3 tip = defaultPos;
    // The pin may be part way through a drag, so the tip is shifted back to where it lies at rest:
    // with rest at x 0, the pin at 0.3 and the tip at 1.3, the cast starts from 1.0.
    if (startPin && startPin->childCount() > 0)
        tip = transform().TransformPoint(startPin->GetChild(0)->localPosition()) - pos + defaultPos;
    if (CastBlocked(tip, direction, RaycastLength)) return true;
    Engine::Vec3 end = endPin ? endPin->position() : pos;
    if (CastBlocked(end, direction, RaycastLength)) return true;
    Engine::Vec3 a = tip + direction * RaycastLength;
    Engine::Vec3 b = end + direction * RaycastLength;
    return CastBlocked(a, b - a, Engine::Vec3::Distance(a, b));
}

bool CavePin::HasBlockedTarget() {
    if (Pin::HasBlockedTarget()) return true;
    // Takes the current drag out of each platform end, so the casts start from the rest position.
    // Ends that aren't set are skipped.
    Engine::Vec3 offset = transform().position() - defaultPos;
    for (auto* end : {lLeftEnd.get(), lRightEnd.get(), uLeftEnd.get(), uRightEnd.get()}) {
        if (!end) continue;
        if (CastBlocked(end->position() - offset, direction, RaycastLength)) return true;
    }
    return false;
}

void Pin::SetArrowColor(int index) {
    // A colour list that is too short leaves the arrow's colour as it was.
    if (!pinShape || index < 0 || index >= static_cast<int>(knotColors.size())) return;
    pinShape->SetArrowColor(knotColors[static_cast<size_t>(index)]);
}

void Pin::UpdateArrowDirection() {
    nextArrowDirection = UpAlong(direction);
}

void Pin::SetState(STATE s) {
    // Entering the current state again does nothing, so its timers and sounds don't restart. The
    // new state is stored before the entry work, so nested calls and game callbacks already see
    // it.
    if (s == state) return;
    state = s;
    switch (s) {
        case STATE::ACTIVE:
        case STATE::LOCKED:
            // ACTIVE is 0 and LOCKED is 1, so the state's value doubles as the index into
            // knotColors; DONE passes 2. Renumbering the enum would change the colours.
            SetArrowColor(static_cast<int>(s));
            break;
        case STATE::DONE:
            if (pinShape)
                if (Engine::Transform* arrow = pinShape->Arrow()) arrow->gameObject().SetActive(false);
            SetArrowColor(2);
            StartCoroutine(Leaving());
            if (game) game->TriggerPinAction();
            break;
        case STATE::RUNNING:
            // UpdateGame moves the pin only while ticker is below the timer, so a leftover value
            // would stop the new run early or altogether.
            ticker = 0;
            Engine::Phone::HapticFeedback::Generate(Engine::Phone::UIFeedbackType::ImpactLight);
            if (auto* snd = SoundSystem::Instance()) snd->PlaySFX(ExSoundIDs::SFX_POP_BUBBLE);
            if (game) {
                game->DismissTutorial();
                game->TriggerPinRunning();
            }
            break;
        case STATE::GO_BACK:
            ticker = 0;
            // The way back starts where the pin is now, which may be anywhere along its path.
            currentPos = transform().position();
            isTouchDown = false;
            break;
        case STATE::SWITCH_DIR:
            // A trip from x 0 to 3 becomes one from 3 to 0, and the direction turns from +1 to -1.
            // The nested SetState then makes the pin ACTIVE, so SWITCH_DIR doesn't outlast this
            // call.
            std::swap(defaultPos, destinationPos);
            direction = (destinationPos - defaultPos).Normalized();
            UpdateArrowDirection();
            if (game) game->TriggerPinAction();
            SetState(STATE::ACTIVE);
            break;
        case STATE::NONE:
            break;
    }
}

Engine::Co Pin::Leaving() {
    // Keeps the starting colours so that each frame scales the original alpha, not the already
    // faded one: 0.8 is 0.4 halfway through. The references are tested in the loop because a
    // sprite may go away between frames.
    std::vector<std::pair<Engine::Ref<Engine::SpriteRenderer>, Engine::Color>> sprites;
    for (Engine::SpriteRenderer* r : gameObject().GetComponentsInChildren<Engine::SpriteRenderer>())
        sprites.emplace_back(r, r->color);
    for (float t = 0; t < LEAVE_TIMER;) {
        co_await Engine::NextFrame();
        t += Engine::Time::deltaTime();
        float a = 1.0f - std::min(t / LEAVE_TIMER, 1.0f);
        for (auto& [r, c] : sprites)
            if (r) r->color = Engine::Color(c.r, c.g, c.b, c.a * a);
    }
    // Deactivation comes before the call below, so that the other pins' tests no longer meet this
    // one's colliders.
    gameObject().SetActive(false);
    // Gone, it blocks no other pin's way any more.
    if (game) game->TriggerUnlockedPins();
}

// Retests the path in both directions: a LOCKED pin may open and an ACTIVE one may lock. Pins that
// are moving or done keep their state.
void Pin::TriggerUnlocked() {
    if (state == STATE::ACTIVE) {
        if (HasBlockedTarget()) SetState(STATE::LOCKED);
    } else if (state == STATE::LOCKED) {
        if (!HasBlockedTarget()) SetState(STATE::ACTIVE);
    }
}

void Pin::MoveBody(Engine::Vec3 p) {
    Engine::Vec3 cur = transform().position();
    // Paths are flat; keeping the current z leaves the pin's depth alone.
    Engine::Vec3 next{p.x, p.y, cur.z};
    if (body)
        body->MovePosition(next.xy());
    else
        transform().SetPosition(next);
}

void Pin::UpdateGame(float dt) {
    if (state == STATE::GO_BACK) {
        if (ticker < GOBACK_TIMER) {
            ticker += dt;
            if (ticker >= GOBACK_TIMER) {
                ticker = GOBACK_TIMER;
                // Becoming ACTIVE doesn't touch ticker, so the move below still runs with 0.25 and
                // lands exactly on defaultPos.
                SetState(STATE::ACTIVE);
            }
            // The factor 4 is 1 / GOBACK_TIMER, mapping 0 to 0.25 seconds onto 0 to 1; change the
            // two together.
            MoveBody(
                Engine::Easing::Interpolate(Engine::Ease::OUT_QUAD, currentPos, defaultPos, ticker * 4.0f));
        }
    } else if (state == STATE::RUNNING) {
        if (ticker < MOVE_TIMER) {
            // Clamping makes the last step exact: 0.49 + 0.02 with a timer of 0.5 gives 0.5, so t
            // is 1.
            ticker = std::min(ticker + dt, MOVE_TIMER);
            float t = MOVE_TIMER > 0 ? ticker / MOVE_TIMER : 1.0f;
            MoveBody(Engine::Easing::Interpolate(Engine::Ease::OUT_QUAD, currentPos, destinationPos, t));
            // The state changes after the move, because SWITCH_DIR swaps destinationPos with
            // defaultPos.
            if (ticker >= MOVE_TIMER) SetState(IsElevator ? STATE::SWITCH_DIR : STATE::DONE);
        }
    }
    if (pinShape)
        if (Engine::Transform* arrow = pinShape->Arrow()) {
            Engine::Quat r = arrow->rotation();
            // Each frame closes a share of the remaining turn: a dt of 0.01 gives half of it.
            if (!(r == nextArrowDirection))
                arrow->SetRotation(Engine::Quat::Slerp(r, nextArrowDirection, dt * ROTATE_RATE));
        }
}

void Pin::OnPointerDown(Engine::BaseEventData* base) {
    if (state == STATE::LOCKED) {
        Engine::Phone::HapticFeedback::Generate(Engine::Phone::UIFeedbackType::Error);
        if (auto* snd = SoundSystem::Instance()) snd->PlaySFX(ExSoundIDs::SFX_CLANK);
        // One shake runs at a time, however often a locked pin is tapped.
        if (!shakeHandle.IsRunning() && knot) {
            // The callback runs later, when the pin may be gone, so it captures a reference it can
            // test instead of a bare this.
            Engine::Ref<Pin> self(this);
            shakeHandle = StartCoroutine(Quorbel::CoreUtils::StartShaking(knot.get(), 0.25f, 0.25f, [self] {
                if (self) self->shakeHandle = {};
            }));
        }
    } else if (state == STATE::ACTIVE) {
        auto* data = dynamic_cast<Engine::PointerEventData*>(base);
        if (!data) return;
        isTouchDown = true;
        startDot = Engine::Vec3::Dot(data->pressWorldPosition(), direction);
    }
}

void Pin::OnDrag(Engine::BaseEventData* base) {
    auto* data = dynamic_cast<Engine::PointerEventData*>(base);
    if (!data || state != STATE::ACTIVE || !isTouchDown) return;
    // Only movement along the pull direction counts; sideways motion projects to zero, and
    // backward motion is dropped below.
    float d = Engine::Vec3::Dot(data->worldPosition(), direction) - startDot;
    nextDot = d;
    if (d <= 0) return;
    MoveBody(defaultPos + direction * d);
    Engine::Vec3 p = transform().position();
    // Half a unit from rest is enough: the pin runs the rest of the way by itself, and the later
    // release finds it no longer ACTIVE.
    if (Engine::Vec2::Distance(p.xy(), defaultPos.xy()) >= MAX_DISTANCE) {
        currentPos = p;
        SetState(STATE::RUNNING);
        isTouchDown = false;
    }
}

void Pin::OnPointerUp(Engine::BaseEventData*) {
    if (state != STATE::ACTIVE || !isTouchDown) return;
    isTouchDown = false;
    if (HasBlockedTarget()) return;
    // A release short of MAX_DISTANCE also starts the run, from wherever the drag left the pin.
    currentPos = transform().position();
    SetState(STATE::RUNNING);
}

void Pin::OnClick(Engine::BaseEventData*) {
    // If a release has already started the run, the click that follows changes nothing.
    if (state != STATE::ACTIVE) return;
    if (HasBlockedTarget()) {
        // A blocked pin is nudged forward by blockedDistance, and GO_BACK then eases it to rest.
        MoveBody(defaultPos + direction * blockedDistance);
        SetState(STATE::GO_BACK);
    } else {
        currentPos = transform().position();
        SetState(STATE::RUNNING);
    }
}

void Pin::OnTriggerEnter2D(Engine::Collider2D& other) {
    if (colliderLayer < 0 || other.gameObject().layer != colliderLayer || state == STATE::LOCKED) return;
    // The pin's own colliders overlap its own trigger; only another pin's body counts.
    Engine::Rigidbody2D* rb = other.attachedRigidbody();
    if (!rb || &rb->gameObject() == &gameObject()) return;
    // Further contacts on the way back don't restart the timer, because SetState ignores the state
    // it is already in.
    SetState(STATE::GO_BACK);
    startDot = nextDot;
}

}  // namespace PullThePinGame
