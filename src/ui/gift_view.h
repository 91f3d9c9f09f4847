#pragma once
// The gift that every seventh win brings: a box with 1100 coins inside, opened by watching a rewarded video
// (the coins burst out and fly to the counter) or declined (no coins). It closes itself.
#include "platform/engine/object.h"
#include "platform/engine/resources.h"
#include "ui/ui_view.h"

namespace Engine {
class Animator;
class Button;
class Label;
class RectTransform;
}  // namespace Engine

class GiftView : public UIView {
public:
    static constexpr const char* TIMEOPENGIFT = "TIMEOPENGIFT";
    int CURRENTMONEY = 1000;
    Engine::Ref<Engine::Label> lbMoney;
    Engine::Ref<Engine::Button> btnRewared;
    Engine::Ref<Engine::GameObject> objLoading, objVideo, objButtons;
    Engine::Ref<Engine::Animator> _boxAnimator;
    Engine::TemplateRef moneyFlyTemplate;
    Engine::Ref<Engine::RectTransform> tfToPosition, tfStartPosition, tfContainMoney;

    void Serialize(Engine::Fields& f) override;
    void OnLoaded() override;
    void OnUnloaded() override;
    // Escape / Back declines.
    void OnBackPressed() override { OnNormalMoney(); }

    void OnDoubleMoney();
    void OnNormalMoney();
    void OnEndRewardedVideo(bool success);
    int GiftMoney() const { return CURRENTMONEY; }

private:
    void RefreshRewardButton();
    Engine::Co Paying();
    Engine::Co RestoringButtons();
    int multiple = 1;
    bool inNextLevelAnimation = false;
    bool hasOutcome = false;
};
