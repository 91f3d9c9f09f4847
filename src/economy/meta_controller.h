#pragma once
// The coin balance and the pieces that show it.
//
// MetaController owns the balance: it lives in the preference store ("SAVE_MONEY"), every read refreshes the
// cached copy, and a write that changes it stores it (negative as 0) and raises MoneyChangeEvent. Callers
// read and write in one line: `meta->SetMoney(meta->Money() + 100)`.
//
// MoneyUpdate is a coin counter label: shown at once when enabled, it counts to a new balance in five pulses
// (its template binds a MoneyChangeEvent listener to OnUpdateMoney and an OutofMoney one to OnNotEnougMoney).
// InGameMoney is the in-level counter that pulses once per change.
#include <string>

#include "base/singleton.h"
#include "platform/engine/object.h"

class BasicEvent;
namespace Engine {
class Label;
class Animator;
}  // namespace Engine

class MetaController : public Quorbel::Utilities::SingletonPersistent<MetaController> {
public:
    static constexpr const char* SAVE_MONEY = "SAVE_MONEY";
    static constexpr const char* ITEMUNLOCK = "ITEMUNLOCK";
    static constexpr int stepPrice = 200;
    static constexpr int MONEYWINLEVEL = 20;

    // Channels (scene fields; the shared assets of these names when none is set).
    BasicEvent* MoneyChangeEvent = nullptr;
    BasicEvent* OutofMoney = nullptr;

    void Serialize(Engine::Fields& f) override;
    void Awake() override;
    void Start() override;

    int Money();
    void SetMoney(int value);
    void NotEnoughMoney();
    static int GetCurrentPrice(int currentPos);
    bool IsEoughMoneyToUnlockNext();

private:
    Engine::Co Announcing();
    int _money = 0;
};

class MoneyUpdate : public Engine::Component {
public:
    Engine::Ref<Engine::Label> txtMoney;
    Engine::Ref<Engine::Animator> _outOfMoney;

    void Serialize(Engine::Fields& f) override;
    void Awake() override;
    void OnEnable() override;

    void OnUpdateMoney();
    void OnNotEnougMoney();
    int CurrentMoney() const { return currentMoney; }
    bool IsCounting() const { return isRunUpdate; }

private:
    Engine::Co Counting();
    Engine::Co Pulse();
    void Show();
    int currentMoney = 0;
    bool isRunUpdate = false;
};

// Marks a screen's top coin display (screens find it to fly coins to); it has no behaviour of its own.
class TopMoneyController : public Engine::Component {};

class InGameMoney : public Engine::Component {
public:
    Engine::Ref<Engine::Animator> _animator;
    void Serialize(Engine::Fields& f) override;
    void OnMoneyChange();
    void OnAnimationDone() { isRunning = false; }

private:
    bool isRunning = false;
};
