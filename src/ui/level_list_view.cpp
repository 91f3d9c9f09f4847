/*
 * Lists the won levels as numbered buttons and starts the chosen one as a replay. OnLoaded filters
 * the configured list by the saved hashes into `levels`, and each button carries its index in that
 * vector to OnLevelPressed. That asks the game view for the replay and, only if it agrees, closes
 * the screens above it. The "more levels" card leads to the same list.
 */
#include "ui/level_list_view.h"

#include <algorithm>
#include "audio/sound_system.h"
#include "economy/shop_items.h"
#include "flow/game_application.h"
#include "platform/engine/engine.h"

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "ui/game_view.h"
#include "ui/ui_manager.h"

namespace {
void PlayUI(ExSoundIDs id) {
    if (auto* sound = SoundSystem::Instance()) sound->PlaySFX(id);
}
}  // namespace

void LevelListView::Serialize(Engine::Fields& f) {
    UIView::Serialize(f);
    f("btnTemplate", btnTemplate);
    f("Content", Content);
    f("objEmpty", objEmpty);
    f("columns", columns);
    f("cellSize", cellSize);
    f("spacing", spacing);
}

// Keeps each level's position in the full list beside its name. If the first and third of three
// levels are won, `levels` holds positions 0 and 2: the buttons read "1" and "3" but fill grid
// cells 0 and 1.
void LevelListView::OnLoaded() {
    levels.clear();
    auto* app = GameApplication::Instance();
    if (app && app->LevelList()) {
        const auto& list = *app->LevelList();
        const auto& saved = app->SavedLevelHashes();
        for (size_t i = 0; i < list.size(); ++i)
            if (saved.count(GameApplication::LevelHash::Of(list[i])))
                levels.emplace_back(static_cast<int>(i), list[i]);
    }
    if (objEmpty) objEmpty->SetActive(levels.empty());
    if (!btnTemplate || !Content) return;
    Engine::Ref<LevelListView> self = this;
    for (size_t k = 0; k < levels.size(); ++k) {
        Engine::GameObject* o = Engine::Instantiate(btnTemplate, &Content->transform());
        if (!o) continue;
        if (auto* rt = o->GetComponent<Engine::RectTransform>())
            PlaceInGrid(*rt, static_cast<int>(k), columns, cellSize, spacing);
        // Its place in the list names it: the number the level had when it was first played.
        if (auto* label = o->GetComponentInChildren<Engine::Label>(true))
            label->SetLabelText(std::to_string(levels[k].first + 1));
        if (auto* button = o->GetComponent<Engine::Button>()) {
            const int index = static_cast<int>(k);
            button->onClick.AddListener([self, index] {
                if (self) self->OnLevelPressed(index);
            });
        }
    }
    // The grid's content is as tall as its rows, so the scroll view can reach the last one.
    const int rows = (static_cast<int>(levels.size()) + columns - 1) / std::max(1, columns);
    // Rows are rounded up: 11 levels in 5 columns give (11 + 4) / 5 = 3 rows, and 3 * (150 + 24) =
    // 522 units. An empty list gives 0.
    Content->SetSizeWithCurrentAnchors(1, rows * (cellSize.y + spacing.y));
}

// `chosen` is set only after ReplayLevel accepts, so a refusal leaves the list open for another
// try, while a second tap after a success does nothing.
void LevelListView::OnLevelPressed(int index) {
    if (chosen || index < 0 || index >= static_cast<int>(levels.size())) return;
    auto* ui = UIManager::Instance();
    GameView* game = ui ? ui->GetActiveView<GameView>(UILayer::FOREGROUND) : nullptr;
    if (!game || !game->ReplayLevel(levels[index].second)) return;
    chosen = true;
    PlayUI(ExSoundIDs::UI_ACCEPT);
    // Back to the level: every screen over the game view closes, top first.
    const auto views = ui->Views(UILayer::FOREGROUND);
    // The walk stops at the game view, so that view and whatever lies below it stay. This list can
    // be among the popped views, so the loop uses only locals.
    for (auto it = views.rbegin(); it != views.rend() && *it != game; ++it) ui->PopView(*it);
}

// The card stays open under the list; choosing a level there closes both.
void MoreLevelsView::OnReplayPressed() {
    PlayUI(ExSoundIDs::UI_ACCEPT);
    if (auto* ui = UIManager::Instance(); ui && ui->HasView(LevelListView::PATH))
        ui->PushView(LevelListView::PATH, UILayer::FOREGROUND);
}

QUARTET_COMPONENT(LevelListView, "LevelListView", UIView);
QUARTET_COMPONENT(MoreLevelsView, "MoreLevelsView", UIView);
QUARTET_METHOD(MoreLevelsView, "OnReplayPressed", &MoreLevelsView::OnReplayPressed);
