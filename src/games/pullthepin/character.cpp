/*
 * Runs a level character as a state machine. BeginGame resolves layers and picks the first state,
 * PhysicsStepGame moves the node and detects falls, landings and blocked paths, and Update turns
 * the display after it. State changes go through SetState, which starts the animation and emoji
 * and can refuse, so callers must not assume the new state was taken. Movement is judged by
 * comparing the position with lastPos, so code that relocates the node has to keep lastPos in
 * step. Fire and freeze run as coroutines that end in TriggerDead.
 */
#include "games/pullthepin/character.h"

#include "audio/sound_system.h"
#include "games/cast/character_model.h"
#include "games/cast/emoji_handler.h"
#include "games/cast/facing.h"
#include "games/pullthepin/game.h"
#include "games/pullthepin/obstacle_item.h"
#include "platform/animation/animator.h"
#include "platform/animation/easing.h"
#include "platform/engine/engine.h"
#include "platform/phone/haptic_feedback.h"
#include "platform/physics2d/collider2d.h"
#include "platform/physics2d/physics2d.h"
#include "platform/physics2d/rigidbody2d.h"

namespace PullThePinGame {

QUARTET_COMPONENT(Character, "PullThePinGame.Character", GameItem);
// Registered under its name as a string, so a rename of the method has to keep this string for
// whatever looks it up.
QUARTET_METHOD(Character, "TriggerUnTieFromChair", &Character::TriggerUnTieFromChair);

namespace {
// Resting bodies settle by fractions of a millimetre between steps; only a real drop counts as going down.
constexpr float DESCENT_EPSILON = 0.001f;
// Progress along the walking direction in one step at or below which a walker counts as blocked.
// At speed 1 and a step of 0.02 s a free walker gains 0.02, well above it; speed × dt has to stay
// above this value or the walker reverses on open ground.
constexpr float FORWARD_MIN = 0.005f;
using E = EmojiHandler::EMOJI;
// The triggers by which states enter their animations.
constexpr const char* STATE_TRIGGERS[] = {"idle", "walk", "win",   "attack", "run",       "detect",
                                          "die",  "pick", "dance", "slap",   "beingSlap", "give",
                                          "grab", "pain", "panic", "tieUp",  "tieChair"};
}  // namespace

CharacterModel* Character::Model() const {
    return _characterModel.get();
}
EmojiHandler* Character::Emoji() const {
    return emojiHandler.get();
}
Engine::Transform* Character::Display() const {
    return display.get();
}
Engine::Rigidbody2D* Character::Body() const {
    return body.get();
}
Engine::Animator* Character::GetAnimator() const {
    return animator.get();
}

void Character::Serialize(Engine::Fields& f) {
    f("body", body);
    f("leftPosition", leftPosition);
    f("rightPosition", rightPosition);
    f("animator", animator);
    f("deadFXPoint", deadFXPoint);
    f("groundCheckCol", groundCheckCol);
    f("deadCol", deadCol);
    f("emojiHandler", emojiHandler);
    f.Enum("tieState", tieState,
           {{"NONE", TIED_STATE::NONE},
            {"HANGING_TIED", TIED_STATE::HANGING_TIED},
            {"CHAIR_TIED", TIED_STATE::CHAIR_TIED}});
    f("speed", speed);
    f("direction", direction);
    f("display", display);
}

// The facing goals start at the display's own rotation, so nothing turns until a new facing is
// requested. The body's gravity scale is remembered here because PostUpdateGame restores it later.
void Character::Awake() {
    if (!body) body = GetComponent<Engine::Rigidbody2D>();
    if (display) turnGoal = pendingGoal = nextRotation = display->rotation();
    if (body) nextGravityScale = body->gravityScale();
}

void Character::Update() {
    // Facing follows every engine frame, also once the level has ended.
    if (!display) return;
    float dt = Engine::Time::deltaTime();
    // A changed request restarts the hold time. A walker that reverses every step therefore keeps
    // resetting pendingFor, and turnGoal stays at the last facing that held for TURN_HOLD.
    if (!(nextRotation == pendingGoal)) {
        pendingGoal = nextRotation;
        pendingFor = 0;
    }
    pendingFor += dt;
    if (pendingFor >= TURN_HOLD) turnGoal = pendingGoal;
    Engine::Quat r = display->rotation();
    if (!(r == turnGoal)) display->SetRotation(TurnStep(r, turnGoal, dt));
}

// Both sequences touch this object after their waits, so they must not outlive it.
void Character::OnDestroy() {
    StopCoroutine(fireHandle);
    StopCoroutine(freezeHandle);
}

// Layers are looked up before isGameBegin is set, since the trigger callbacks compare against them
// as soon as that flag is true. lastPos has to be the real start position: left at zero, an idle
// character placed at y = -3 would seem to have dropped 3 units in its first step and would start
// to fall.
void Character::BeginGame() {
    GameItem::BeginGame();
    groundLayer = Engine::Layers::NameToLayer(GROUND_LAYER);
    characterLayer = Engine::Layers::NameToLayer(CHARACTER_LAYER);
    girlCharacterLayer = Engine::Layers::NameToLayer(ITEM_LAYER);
    safeAreaLayer = Engine::Layers::NameToLayer("EndPoint");
    deadZoneLayer = Engine::Layers::NameToLayer(DEADZONE_LAYER);
    waterLayer = Engine::Layers::NameToLayer("Water");
    gasLayer = Engine::Layers::NameToLayer("Gas");
    obstacleLayer = Engine::Layers::NameToLayer("Obstacle");
    lastPos = transform().position().xy();
    localScale = transform().localScale();
    _characterModel = animator ? animator->GetComponent<CharacterModel>() : nullptr;
    // A tie state from the scene outranks speed: a tied character does not start walking even when
    // its speed is above 0.
    switch (tieState) {
        case TIED_STATE::HANGING_TIED:
            SetState(STATE::TIE_UP);
            nextRotation = FacingRotation(0);
            break;
        case TIED_STATE::CHAIR_TIED:
            SetState(STATE::CHAIR_TIED);
            nextRotation = FacingRotation(0);
            break;
        default:
            if (speed > 0) {
                SetState(STATE::WALK);
                nextRotation = FacingRotation(direction);
            } else {
                SetState(STATE::IDLE);
                nextRotation = FacingRotation(0);
            }
    }
    isGameBegin = true;
}

void Character::EndGame() {
    isGameBegin = false;
}

void Character::SetAnimTrigger(const char* trigger) {
    if (!animator) return;
    // The newest state's trigger wins: one set while its state was already playing (a landing's "idle"
    // while standing) would otherwise linger and pull the next state straight back.
    for (const char* t : STATE_TRIGGERS)
        if (std::string_view(t) != trigger) animator->ResetTrigger(t);
    animator->SetTrigger(trigger);
}
void Character::ResetAnimTrigger(const char* trigger) {
    if (animator) animator->ResetTrigger(trigger);
}
void Character::ShowEmoji(int emoji) {
    if (emojiHandler) emojiHandler->TriggerEmoji(emoji);
}

// Refuses a repeat of the current state, any change after DEAD, and any change while isWaitingLose
// is set. Callers that need follow-up work regardless, such as TriggerDead, do it outside this
// method.
void Character::SetState(STATE s) {
    if (s == state || state == STATE::DEAD || isWaitingLose) return;
    // FALL returns to lastState on landing. The first state is stored as its own predecessor, so
    // NONE → IDLE gives IDLE and a landing cannot lead back to NONE; IDLE → FALL also gives IDLE.
    lastState = state == STATE::NONE ? s : state;
    state = s;
    switch (s) {
        case STATE::NONE:
            break;
        case STATE::IDLE:
            SetAnimTrigger("idle");
            break;
        case STATE::WALK:
            ResetAnimTrigger("idle");
            SetAnimTrigger("walk");
            break;
        // No trigger of its own: the animation of the state it fell from keeps playing.
        case STATE::FALL:
            break;
        case STATE::WIN:
            SetAnimTrigger("win");
            ShowEmoji(int(E::IN_LOVE));
            break;
        case STATE::ATTACK:
            ResetAnimTrigger("walk");
            SetAnimTrigger("attack");
            // Locks the state machine: later SetState calls return at the top, even for DEAD, and
            // IsDead reports true. Without an animator the lock is not taken.
            if (animator) isWaitingLose = true;
            break;
        case STATE::CHASING:
            SetAnimTrigger("run");
            ShowEmoji(int(E::HAPPY));
            break;
        case STATE::DETECTED:
            SetAnimTrigger("detect");
            ShowEmoji(int(E::AWWW));
            break;
        case STATE::DEAD:
            SetAnimTrigger("die");
            ShowEmoji(int(E::AWWW));
            break;
        case STATE::FLUSHING:
            SetAnimTrigger("idle");
            ShowEmoji(int(E::AWWW));
            // PhysicsStepGame counts the shrinking from here, so the timer must restart at 0.
            // hitObstacle has to be set before this state is entered, or the character is not
            // moved to the flush point.
            ticker = 0;
            if (hitObstacle && hitObstacle->flushPoint)
                transform().SetPosition(hitObstacle->flushPoint->position());
            Engine::Phone::HapticFeedback::Generate(Engine::Phone::UIFeedbackType::ImpactMedium);
            break;
        case STATE::PICK_UP:
            SetAnimTrigger("pick");
            ShowEmoji(int(E::HAPPY));
            break;
        case STATE::DANCE:
            SetAnimTrigger("dance");
            ShowEmoji(int(E::HAPPY));
            break;
        case STATE::SLAP:
            SetAnimTrigger("slap");
            ShowEmoji(int(E::ANGRY));
            break;
        case STATE::BEING_SLAP:
            SetAnimTrigger("beingSlap");
            ShowEmoji(int(E::SAD));
            break;
        case STATE::GIVE:
            SetAnimTrigger("give");
            ShowEmoji(int(E::IN_LOVE));
            break;
        case STATE::GRAB:
            SetAnimTrigger("grab");
            isWaitingLose = true;
            break;
        case STATE::IN_PAIN:
            SetAnimTrigger("pain");
            ShowEmoji(int(E::AWWW));
            break;
        case STATE::PANIC:
            SetAnimTrigger("panic");
            ShowEmoji(int(E::AWWW));
            // Derived from startSpeed and not from the scene's speed: with the default 0.5 the
            // character runs at 2 units a second.
            speed = startSpeed * 4.0f;
            break;
        case STATE::TIE_UP:
            SetAnimTrigger("tieUp");
            ShowEmoji(int(E::SAD));
            // A kinematic body is not pulled down by gravity, so the character stays where it is
            // tied. The untie methods make it dynamic again.
            if (body && body->bodyType() == Engine::RigidbodyType2D::DYNAMIC)
                body->SetBodyType(Engine::RigidbodyType2D::KINEMATIC);
            break;
        case STATE::EXIT_DOOR:
            SetAnimTrigger("walk");
            ShowEmoji(int(E::HAPPY));
            // A static body is no longer pushed by physics, and PhysicsStepGame does not move this
            // state either, so other code must move the node.
            if (body) body->SetBodyType(Engine::RigidbodyType2D::STATIC);
            break;
        case STATE::FREEZE:
            break;
        case STATE::CHAIR_TIED:
            SetAnimTrigger("tieChair");
            ShowEmoji(int(E::SAD));
            if (body && body->bodyType() == Engine::RigidbodyType2D::DYNAMIC)
                body->SetBodyType(Engine::RigidbodyType2D::KINEMATIC);
            break;
    }
}

// Built on the first call and cached; -1 means not built yet. Ground and pins are in the mask so
// that they stop a look ray before it reaches a character behind them.
int Character::GetLayerMask() {
    if (raycastMask == -1) raycastMask = Engine::Layers::GetMask({GROUND_LAYER, CHARACTER_LAYER, "PinBody"});
    return raycastMask;
}

// Changes the walking direction together with the facing, so a moving character also heads that
// way. An equal x leaves both as they were.
void Character::LookAtPos(Engine::Vec3 position) {
    float x = transform().position().x;
    if (position.x < x) {
        direction = {-1, 0};
        nextRotation = FacingRotation(-1);
    } else if (position.x > x) {
        direction = {1, 0};
        nextRotation = FacingRotation(1);
    }
}

void Character::TriggerHitDeadZone() {
    gameObject().SetActive(false);
}

// The colliders and the layer change even when SetState refuses. The move to the Ghost layer is
// what makes MeetCharacter ignore this character from now on.
void Character::TriggerDead() {
    SetState(STATE::DEAD);
    if (deadCol) deadCol->SetEnabled(true);
    if (groundCheckCol) groundCheckCol->SetEnabled(false);
    SetLayerOfObject(GHOST_LAYER);
}

void Character::TriggerPain() {
    SetState(STATE::IN_PAIN);
    if (deadCol) deadCol->SetEnabled(true);
    if (groundCheckCol) groundCheckCol->SetEnabled(false);
    SetLayerOfObject(GHOST_LAYER);
}

void Character::TurnIntoOtherThing() {
    gameObject().SetActive(false);
    Delete();
}

bool Character::CanRayCast() const {
    return !isDeleted && (state == STATE::IDLE || state == STATE::WALK);
}

// Also true for states that are on the way to death or loss, and while isWaitingLose is set, so it
// is wider than a test for DEAD.
bool Character::IsDead() const {
    switch (state) {
        case STATE::DEAD:
        case STATE::IN_PAIN:
        case STATE::PANIC:
        case STATE::FREEZE:
            return true;
        default:
            return isWaitingLose;
    }
}

void Character::SetLayerOfObject(const char* layerName) {
    int l = Engine::Layers::NameToLayer(layerName);
    if (l < 0) return;
    // A character's colliders may sit on child objects; all of them leave play together.
    gameObject().VisitTree(true, [l](Engine::GameObject& g) {
        g.layer = l;
        return true;
    });
}

// Looks right first, and left only if the right ray found no target that CheckHitTarget accepted.
// Each ray sees just its nearest hit, and hits in another scene are ignored.
void Character::ForceRayCastBothSide() {
    if (!CanRayCast()) return;
    int mask = GetLayerMask();
    auto look = [&](Engine::Transform* from, Engine::Vec2 dir) {
        if (!from) return false;
        Engine::RaycastHit2D hit =
            Engine::Physics2D::Raycast(from->position().xy(), dir, LOOK_DISTANCE, mask);
        if (!hit || !hit.collider) return false;
        Engine::GameObject& go = hit.collider->gameObject();
        if (go.scene() != gameObject().scene()) return false;
        return CheckHitTarget(&go);
    };
    if (look(rightPosition.get(), {1, 0})) return;
    look(leftPosition.get(), {-1, 0});
}

void Character::PhysicsStepGame(float dt) {
    if (!gameObject().activeInHierarchy()) return;
    Engine::Transform& t = transform();
    switch (state) {
        case STATE::IDLE: {
            Engine::Vec2 p = t.position().xy();
            // lastPos is renewed every step, so the drop is measured per step: 0.002 in one step
            // starts a fall, while a slow sinking of 0.0005 a step does not.
            if (p.y < lastPos.y - DESCENT_EPSILON) SetState(STATE::FALL);
            lastPos = t.position().xy();
            break;
        }
        case STATE::WALK:
        case STATE::FALL:
        case STATE::CHASING:
        case STATE::PANIC: {
            t.Translate(Engine::Vec3(direction * (speed * dt)));
            Engine::Vec2 p = t.position().xy();
            Engine::Vec2 moved = p - lastPos;
            // lastPos dates from the end of the previous step, so the difference also holds what
            // physics did since. A walker that gains 0.02 and is pushed back 0.02 by a wall shows
            // 0 here and turns round. A speed of 0 is left out, as standing still would otherwise
            // flip the direction every step.
            if (speed != 0 && Engine::Vec2::Dot(moved, direction) <= FORWARD_MIN) {
                direction = -direction;
                nextRotation = FacingRotation(direction);
            }
            bool descended = moved.y < -DESCENT_EPSILON;
            if (state == STATE::WALK) {
                if (descended) {
                    SetState(STATE::FALL);
                    lastState = STATE::WALK;
                }
            } else if (state == STATE::FALL) {
                if (!descended) {
                    // Landing needs six steps in a row without descent (the count must exceed
                    // MAX_CHECKER, 5); one descending step starts the count again. This keeps a
                    // brief stop in mid-fall from passing as a landing.
                    ++goUpChecker;
                    if (goUpChecker > MAX_CHECKER) {
                        goUpChecker = 0;
                        SetState(lastState);
                        if (game) game->TriggerPinAction();
                    }
                } else {
                    goUpChecker = 0;
                }
            }
            lastPos = p;
            break;
        }
        case STATE::FLUSHING:
            // The timer is clamped to FLUSH_TIMER at the end, so the closing steps run once.
            // Hiding goes through the virtual TriggerHitDeadZone, so a kind's own reaction applies
            // here too.
            if (ticker < FLUSH_TIMER) {
                ticker += dt;
                if (ticker >= FLUSH_TIMER) {
                    ticker = FLUSH_TIMER;
                    t.SetLocalScale(Engine::Vec3{0, 0, 0});
                    TriggerHitDeadZone();
                    if (hitObstacle) hitObstacle->Hide();
                    hitObstacle.reset();
                } else {
                    // Doubling maps the 0.5 s of FLUSH_TIMER to 0..1 and must change with it. At
                    // 0.25 s the eased input is 0.5 and the scale is already down to 0.25.
                    float s = Engine::Easing::EaseOutQuad(1.0f, 0.0f, ticker * 2.0f);
                    t.SetLocalScale(Engine::Vec3{s, s, s});
                }
            }
            break;
        default:
            break;
    }
}

// Puts the remembered gravity scale back on a dynamic body, but leaves a falling one alone so that
// a different scale can last until it lands.
void Character::PostUpdateGame(float) {
    if (state == STATE::FALL || !body) return;
    if (body->bodyType() == Engine::RigidbodyType2D::DYNAMIC && body->gravityScale() != nextGravityScale)
        body->SetGravityScale(nextGravityScale);
}

// lastPos moves along, so the jump is not taken for a drop or for walking backwards in the next
// step.
void Character::TransportTo(Engine::Vec3 newPos) {
    lastPos = newPos.xy();
    transform().SetPosition(newPos);
}

void Character::TriggerOnFire() {
    if (isOnFire) return;
    isOnFire = true;
    if (_characterModel) _characterModel->SetFace(FaceID::FIRE);
    fireHandle = StartCoroutine(FireSequence());
}

// Only the animation changes at first, not the state, so a walking character keeps walking for the
// half second before it dies.
Engine::Co Character::FireSequence() {
    SetAnimTrigger("panic");
    co_await Engine::WaitForSeconds(0.5f);
    TriggerDead();
}

void Character::TriggerOnFreeze() {
    if (isOnFreeze) return;
    isOnFreeze = true;
    freezeHandle = StartCoroutine(FreezeSequence());
}

// The FREEZE state stops the walking at once, and the animation runs 0.3 s more before it is
// halted. The animator's speed must return to 1 after TriggerDead, or the death animation would
// stand still.
Engine::Co Character::FreezeSequence() {
    SetState(STATE::FREEZE);
    co_await Engine::WaitForSeconds(0.3f);
    if (animator) animator->SetSpeed(0);
    co_await Engine::WaitForSeconds(0.5f);
    TriggerDead();
    if (animator) animator->SetSpeed(1);
    freezeHandle = {};
}

void Character::TriggerUnTie(Engine::Vec2 velocity) {
    if (state != STATE::TIE_UP) return;
    if (body) {
        body->SetBodyType(Engine::RigidbodyType2D::DYNAMIC);
        body->SetVelocity(velocity);
    }
    tieState = TIED_STATE::NONE;
    if (game) game->SetCharacterParent(&transform());
    SetState(STATE::FALL);
    // Must follow SetState, which has just stored TIE_UP as lastState; landing would otherwise tie
    // the character up again.
    lastState = speed > 0 ? STATE::WALK : STATE::IDLE;
}

void Character::TriggerUnTieFromChair() {
    if (state != STATE::CHAIR_TIED) return;
    if (body) body->SetBodyType(Engine::RigidbodyType2D::DYNAMIC);
    tieState = TIED_STATE::NONE;
    // IDLE has to come before the look, because CanRayCast accepts only IDLE and WALK.
    SetState(STATE::IDLE);
    ForceRayCastBothSide();
}

}  // namespace PullThePinGame
