/*
 * Keeps the coin balance in the preference store and animates the counters that show it. A changed
 * balance is written first and announced afterwards, so a listener that calls Money() reads the
 * new value. The counter label then counts towards it in a coroutine, while a flag turns away
 * announcements that arrive before the count ends.
 */
#include "economy/meta_controller.h"

#include <cstdlib>

#include "base/event_channels.h"
#include "base/offline_data.h"
#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/phone/haptic_feedback.h"
#include "platform/ui/label.h"

namespace {
BasicEvent* SharedChannel(const char* name) {
    return Engine::Assets::Load<BasicEvent>(name);
}
}  // namespace

void MetaController::Serialize(Engine::Fields& f) {
    f("MoneyChangeEvent", MoneyChangeEvent);
    f("OutofMoney", OutofMoney);
}

void MetaController::Awake() {
    // The base step goes first because it settles which object is the instance; below it, channels
    // already set in the scene are kept.
    SingletonPersistent::Awake();
    if (!MoneyChangeEvent) MoneyChangeEvent = SharedChannel("MoneyChangeEvent");
    if (!OutofMoney) OutofMoney = SharedChannel("OutofMoney");
}

void MetaController::Start() {
    StartCoroutine(Announcing());
}

Engine::Co MetaController::Announcing() {
    _money = Money();
    co_await Engine::NextFrame();
    if (MoneyChangeEvent) MoneyChangeEvent->Raise();
}

int MetaController::Money() {
    _money = Quorbel::OfflineData::GetInt(SAVE_MONEY, 0);
    return _money;
}

void MetaController::SetMoney(int value) {
    // The comparison uses the cached balance, which Money() refreshes, so read Money() before
    // writing. With 50 cached, writing 50 does nothing, while -10 stores 0 and raises the event.
    if (value == _money) return;
    Quorbel::OfflineData::SetInt(SAVE_MONEY, value < 0 ? 0 : value);
    if (MoneyChangeEvent) MoneyChangeEvent->Raise();
}

void MetaController::NotEnoughMoney() {
    if (OutofMoney) OutofMoney->Raise();
}

int MetaController::GetCurrentPrice(int currentPos) {
    // Position 0 costs 100, 1 costs 300 and 2 costs 500; a negative position costs the same as 0.
    return currentPos < 0 ? 100 : currentPos * stepPrice + 100;
}

bool MetaController::IsEoughMoneyToUnlockNext() {
    // Follows the formula of GetCurrentPrice: with 2 items unlocked, the next needs 2 * 200 + 100
    // = 500 coins.
    int unlocked = Quorbel::OfflineData::GetInt(ITEMUNLOCK, 0);
    return Money() >= (unlocked < 0 ? 0 : unlocked * stepPrice) + 100;
}

// --- MoneyUpdate ---

void MoneyUpdate::Serialize(Engine::Fields& f) {
    f("txtMoney", txtMoney);
    f("_outOfMoney", _outOfMoney);
}

void MoneyUpdate::Awake() {
    if (!txtMoney) txtMoney = GetComponent<Engine::Label>();
}

void MoneyUpdate::OnEnable() {
    // A count stopped by a hide does not block the next one.
    isRunUpdate = false;
    if (auto* meta = MetaController::Instance()) {
        currentMoney = meta->Money();
        Show();
    }
}

void MoneyUpdate::Show() {
    if (txtMoney) txtMoney->SetLabelText(std::to_string(currentMoney));
}

void MoneyUpdate::OnUpdateMoney() {
    if (isRunUpdate || !isActiveAndEnabled()) return;
    isRunUpdate = true;
    StartCoroutine(Counting());
}

void MoneyUpdate::OnNotEnougMoney() {
    if (_outOfMoney) _outOfMoney->SetTrigger("active");
    Engine::Phone::HapticFeedback::Generate(Engine::Phone::UIFeedbackType::ImpactHeavy);
}

Engine::Co MoneyUpdate::Counting() {
    co_await Engine::NextFrame();
    auto* meta = MetaController::Instance();
    int balance = meta ? meta->Money() : currentMoney;
    int step = 0;
    // From 10 to 110 the step is 20, and the pulses show 30, 50, 70, 90 and 110. A difference
    // below 5 would give a step of 0, so the balance is taken at once.
    if (std::abs(currentMoney - balance) < 5)
        currentMoney = balance;
    else
        step = (balance - currentMoney) / 5;
    currentMoney += step;
    for (int pulse = 0; pulse < 5; ++pulse) {
        if (pulse > 0) currentMoney += step;
        // Integer division can leave a remainder (23 / 5 gives 4, and five steps make 20), so the
        // last pulse reads the balance again.
        if (pulse == 4 && meta) currentMoney = meta->Money();
        co_await Pulse();
    }
    isRunUpdate = false;
}

Engine::Co MoneyUpdate::Pulse() {
    Engine::Transform& t = txtMoney ? txtMoney->transform() : transform();
    // Five frames grow the scale from 1 to 1.08, so the text changes while the label is at its
    // largest.
    for (int i = 0; i < 5; ++i) {
        float s = 1 + 0.1f * i / 5;
        t.SetLocalScale({s, s, 1});
        co_await Engine::NextFrame();
    }
    co_await Engine::WaitForSeconds(0.02f);
    Show();
    // The second run falls back to rest, so the number settles instead of jumping from 1.08 to 1.
    for (int i = 5; i >= 1; --i) {
        float s = 1 + 0.1f * (i - 1) / 5;
        t.SetLocalScale({s, s, 1});
        co_await Engine::NextFrame();
    }
    t.SetLocalScale({1, 1, 1});
    co_await Engine::WaitForSeconds(0.02f);
}

// --- InGameMoney ---

void InGameMoney::Serialize(Engine::Fields& f) {
    f("_animator", _animator);
}

void InGameMoney::OnMoneyChange() {
    if (isRunning) return;
    isRunning = true;
    // OnAnimationDone clears the flag after an animation; without an animator it is cleared at
    // once, so the next change is not blocked.
    if (_animator)
        _animator->SetTrigger("active");
    else
        isRunning = false;
}

QUARTET_COMPONENT(MetaController, "MetaController", Engine::Component);
QUARTET_COMPONENT(MoneyUpdate, "MoneyUpdate", Engine::Component);
QUARTET_METHOD(MoneyUpdate, "OnUpdateMoney", &MoneyUpdate::OnUpdateMoney);
QUARTET_METHOD(MoneyUpdate, "OnNotEnougMoney", &MoneyUpdate::OnNotEnougMoney);
QUARTET_COMPONENT(InGameMoney, "InGameMoney", Engine::Component);
QUARTET_COMPONENT(TopMoneyController, "TopMoneyController", Engine::Component);
QUARTET_METHOD(InGameMoney, "OnMoneyChange", &InGameMoney::OnMoneyChange);
QUARTET_METHOD(InGameMoney, "OnAnimationDone", &InGameMoney::OnAnimationDone);
