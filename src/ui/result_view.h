#pragma once
// The screen after a won level, shown over the level while the next one loads behind it. It pays the level's
// coins (100, or 300 when tripled by a rewarded video), advances the gift bar (a gift every seventh win),
// and when the player moves on asks for an interstitial unless the coins were tripled; then it raises
// ShouldShowNextLevel, which lets the game view switch levels and pop it.
//
// GiftDisplay is the gift progress bar: PERCENTGAP percent per win, stored under "CURRENTPERCENT".
#include <functional>
#include <string>

#include "platform/engine/object.h"
#include "platform/engine/resources.h"
#include "ui/ui_view.h"

namespace Engine {
class Button;
class Label;
class RectTransform;
}  // namespace Engine
namespace Quorbel {
class CrossPromoButton;
}

class GiftDisplay : public Engine::Component {
public:
    static constexpr const char* CURRENTPERCENT = "CURRENTPERCENT";
    int PERCENTGAP = 15;
    float MaxMovingX = 580;
    Engine::Ref<Engine::RectTransform> tfMoving, tfFill;
    Engine::Ref<Engine::Label> percentText;

    void Serialize(Engine::Fields& f) override;
    // Adds one win's progress and animates it; `callBack(isGift)` runs at the end (true when the bar is
    // full).
    void StartProgress(std::function<void(bool)> callBack);
    int CurrentPercent() const { return currentPer; }

private:
    Engine::Co Progressing();
    void Show(int percent);
    int currentPer = 0;
    bool isStart = false;
    std::function<void(bool)> OnCompleteAnimation;
};

class ResultView : public UIView {
public:
    static constexpr int MAX_PHRASE = 68;
    static constexpr const char* SETTING_VIEW = "UI/Views/SettingView";

    Engine::Ref<Engine::Label> endContent, congrateContent, txtMoney, txtWinMoney;
    Engine::Ref<Engine::Button> nextButton, btnRewared;
    Engine::Ref<Engine::GameObject> objLoading, objVideo, objRvDoubleOffer, objSettingButton;
    Engine::Ref<Quorbel::CrossPromoButton> crossPromoButton;
    Engine::Ref<GiftDisplay> _giftDisplay;
    Engine::TemplateRef moneyFlyTemplate;
    Engine::Ref<Engine::RectTransform> tfToPosition, tfStartPosition, tfStartPositionNormal, tfContainMoney;

    void Serialize(Engine::Fields& f) override;
    void OnLoaded() override;
    void OnActivated() override;
    void OnDeactivated() override;
    // Escape / Back is the next button.
    void OnBackPressed() override;

    void EnableNextButton();
    void ShowEndText(const std::string& contentID);
    void SetEndLevel(bool isEnd);
    void UpdateNextButton();
    bool ShouldShowNextLevel() const { return shouldShowNextLevel; }
    void OnNextClicked();
    void OnDoubleMoney();
    void OnEndRewardedVideo(bool success);
    void OnProgressBack(bool isGift);
    void OnSettingPressed();
    void UpdateLanguageText();

    int MultipleMoney() const { return multipleMoney; }
    bool InPayout() const { return inNextLevelAnimation; }
    bool IsEndLevel() const { return isEndLevel; }

private:
    void RefreshRewardButton();
    void StartPayout();
    Engine::Co Paying();
    void OnMoveToNextLevel();

    bool shouldShowNextLevel = false;
    bool isClick = false;
    int multipleMoney = 1, winMoney = 10;
    bool inNextLevelAnimation = false;
    bool isEndLevel = false;
    std::string endContentID;
};
