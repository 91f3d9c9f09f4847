#pragma once
// Every person of a pin-pulling level. The base class owns the state machine and its refusals, walking
// (a direct move of the node each physics step), falling and landing, facing, the look rays, the dispatch of
// contacts to the kinds' reactions, death, the fire and freeze sequences and the tie states. The kinds
// (human, hero, villains) override the reactions.
#include <string>
#include <vector>

#include "games/pullthepin/game_item.h"
#include "platform/engine/coroutine.h"
#include "platform/engine/math.h"

namespace Engine {
class Rigidbody2D;
class BoxCollider2D;
class Collider2D;
class Animator;
class GameObject;
}  // namespace Engine

namespace PullThePinGame {

class EmojiHandler;
class CharacterModel;
class Toilet;

class Character : public GameItem {
public:
    enum class STATE : int {
        NONE = 0,
        IDLE = 1,
        WALK = 2,
        FALL = 3,
        WIN = 4,
        ATTACK = 5,
        CHASING = 6,
        DETECTED = 7,
        DEAD = 8,
        FLUSHING = 9,
        PICK_UP = 10,
        DANCE = 11,
        SLAP = 12,
        BEING_SLAP = 13,
        GIVE = 14,
        GRAB = 15,
        IN_PAIN = 16,
        PANIC = 17,
        TIE_UP = 18,
        EXIT_DOOR = 19,
        FREEZE = 20,
        CHAIR_TIED = 21
    };
    enum class TIED_STATE : int { NONE = 0, HANGING_TIED = 1, CHAIR_TIED = 2 };

    static constexpr const char* GROUND_LAYER = "Ground";
    static constexpr const char* CHARACTER_LAYER = "Character";
    static constexpr const char* DEADZONE_LAYER = "DeadZone";
    static constexpr const char* ITEM_LAYER = "Item";
    static constexpr const char* GHOST_LAYER = "Ghost";
    // An anvil or a rolling rock crushes a character only when it comes faster than this (m/s): one that
    // rests against a character, or rolls to a stop beside it, does not.
    static constexpr float HEAVY_HIT_SPEED = 2.5f;
    static constexpr float FLUSH_TIMER = 0.5f;
    static constexpr int MAX_CHECKER = 5;
    // Rays a character looks along, in world units.
    static constexpr float LOOK_DISTANCE = 10.0f;

    void Serialize(Engine::Fields& f) override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnTriggerEnter2D(Engine::Collider2D& other) override;
    void OnTriggerStay2D(Engine::Collider2D& other) override;
    void OnTriggerExit2D(Engine::Collider2D& other) override;

    void BeginGame() override;
    void EndGame() override;
    void PhysicsStepGame(float dt) override;
    void PostUpdateGame(float dt) override;

    // Overridable reactions.
    virtual ROLE GetRole() const { return ROLE::HUMAN; }
    virtual int GetLayerMask();
    virtual void TriggerPinRunning() {}
    virtual void TriggerPinFinish() {}
    virtual void LookAtPos(Engine::Vec3 position);
    virtual void TriggerHitOtherCharacter(Character* /*other*/) {}
    virtual void TriggerHitDeadZone();
    virtual void TriggerHitEndPoint(Engine::Transform* /*obj*/) {}
    virtual void TriggerSlap() { SetState(STATE::SLAP); }
    virtual void TriggerDetected() { SetState(STATE::DETECTED); }
    virtual void TriggerPain();
    virtual void TriggerPanic() { SetState(STATE::PANIC); }
    virtual void TriggerDead();
    virtual void TurnIntoOtherThing();
    virtual void TriggerScare() { SetState(STATE::IDLE); }
    virtual void TriggerWin() { SetState(STATE::WIN); }
    virtual bool CheckHitTarget(Engine::GameObject* /*target*/) { return false; }
    virtual bool CanRayCast() const;
    virtual void ForceRayCastBothSide();
    virtual bool IsFalling() const { return state == STATE::FALL; }
    virtual bool IsAttacking() const { return state == STATE::ATTACK; }
    virtual bool IsDead() const;
    virtual bool TriggerPinAction() { return false; }
    virtual void SetState(STATE s);

    bool IsTiedUp() const { return tieState != TIED_STATE::NONE; }
    void TriggerOnFire();
    void TriggerOnFreeze();
    void TriggerUnTie(Engine::Vec2 velocity);
    void TriggerUnTieFromChair();
    void TransportTo(Engine::Vec3 newPos);
    void SetNextRotation(Engine::Quat q) { nextRotation = q; }

    STATE GetState() const { return state; }
    STATE LastState() const { return lastState; }
    float Speed() const { return speed; }
    void SetSpeed(float s) { speed = s; }
    Engine::Vec2 Direction() const { return direction; }
    bool IsOnFire() const { return isOnFire; }
    bool IsOnFreeze() const { return isOnFreeze; }
    TIED_STATE TieState() const { return tieState; }
    CharacterModel* Model() const;
    EmojiHandler* Emoji() const;
    Engine::Transform* Display() const;
    Engine::Rigidbody2D* Body() const;
    Engine::Animator* GetAnimator() const;

    // Scene data.
    Engine::Ref<Engine::Rigidbody2D> body;
    Engine::Ref<Engine::Transform> leftPosition, rightPosition;
    Engine::Ref<Engine::Animator> animator;
    Engine::Ref<Engine::Transform> deadFXPoint;
    Engine::Ref<Engine::BoxCollider2D> groundCheckCol;
    Engine::Ref<Engine::BoxCollider2D> deadCol;
    Engine::Ref<EmojiHandler> emojiHandler;
    TIED_STATE tieState = TIED_STATE::NONE;
    float speed = 1.0f;
    Engine::Vec2 direction{1, 0};
    Engine::Ref<Engine::Transform> display;

protected:
    void SetLayerOfObject(const char* layerName);
    void SetAnimTrigger(const char* trigger);
    void ResetAnimTrigger(const char* trigger);
    void ShowEmoji(int emoji);
    void ReactToObstacle(Engine::Collider2D& other);
    void ReactToDrop(Engine::GameObject& other);
    // Another character's trigger contact: a reaction only when nothing solid (a wall, a pin, a gate) lies
    // between the two; a contact through something solid waits, and reacts once that is gone while the two
    // still touch.
    void MeetCharacter(Engine::Collider2D& other);
    bool NothingSolidBetween(const Character& other) const;
    Engine::Co FireSequence();
    Engine::Co FreezeSequence();

    STATE state = STATE::NONE;
    STATE lastState = STATE::NONE;
    Engine::Vec2 lastPos{};
    int groundLayer = -1, characterLayer = -1, girlCharacterLayer = -1, safeAreaLayer = -1,
        deadZoneLayer = -1, waterLayer = -1, gasLayer = -1, obstacleLayer = -1;
    Engine::Vec3 localScale{1, 1, 1};
    int raycastMask = -1;
    std::vector<Engine::Ref<Character>> blockedContacts;  // touching, with something solid between
    float startSpeed = 0.5f;
    bool isGameBegin = false;
    float ticker = 0;
    Engine::Quat nextRotation{};
    // The facing the display is turning to: a new facing is taken once it has held for TURN_HOLD, so a walker
    // penned in between two obstacles, reversing every step, does not flicker.
    static constexpr float TURN_HOLD = 0.1f;
    Engine::Quat turnGoal{}, pendingGoal{};
    float pendingFor = 0;
    Engine::Ref<CharacterModel> _characterModel;
    bool isOnFire = false;
    Engine::CoroutineHandle fireHandle;
    bool isOnFreeze = false;
    Engine::CoroutineHandle freezeHandle;
    int goUpChecker = 0;
    float nextGravityScale = 1.0f;
    Engine::Ref<Toilet> hitObstacle;
    bool isWaitingLose = false;
};

}  // namespace PullThePinGame
