#pragma once
// The two prompts that point at the store page: the rating prompt ("UI/Views/RateView", pushed once by the
// level progression) and the update prompt ("UI/Views/UpdateView", pushed by the game view when a newer
// build exists, with a cross-promotion slot). Both open "market://details?id={package}" through the phone
// layer; "Later" closes them.
#include <string>

#include "ui/ui_view.h"

namespace Quorbel {
class CrossPromoButton;
class GameInfo;
}  // namespace Quorbel

// The store page of this app.
std::string StoreAddress();

class RateView : public UIView {
public:
    void OnRatingButtonPressed();
};

class UpdateView : public UIView {
public:
    Quorbel::GameInfo* gameInfo = nullptr;
    Engine::Ref<Quorbel::CrossPromoButton> crossPromoButton;

    void Serialize(Engine::Fields& f) override;
    void OnLoaded() override;
    void OnUpdateButtonPressed();
};
