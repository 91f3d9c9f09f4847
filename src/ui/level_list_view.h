#pragma once
// Replaying levels the player has already won.
//
// LevelListView ("UI/Views/LevelListView", from the settings and from the "more levels soon" card): one
// numbered button per level of the configured list whose win is in the save, in list order, in a scrolling
// grid. A tap closes the screens over the game view and plays that level there as a replay: its win pays as
// any win does, but records nothing and does not move the list on (GameView::ReplayLevel).
//
// MoreLevelsView ("UI/Views/MoreLevelsView", pushed by the game view once the player has moved on past the
// list's last level): new levels are coming; meanwhile a level can be replayed from the list.
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/resources.h"
#include "ui/ui_view.h"

namespace Engine {
class RectTransform;
class GameObject;
}  // namespace Engine

class LevelListView : public UIView {
public:
    static constexpr const char* PATH = "UI/Views/LevelListView";
    Engine::TemplateRef btnTemplate;
    Engine::Ref<Engine::RectTransform> Content;
    Engine::Ref<Engine::GameObject> objEmpty;  // shown when no level has been won yet
    int columns = 5;
    Engine::Vec2 cellSize{150, 150};
    Engine::Vec2 spacing{24, 24};

    void Serialize(Engine::Fields& f) override;
    void OnLoaded() override;
    // The levels listed, in order: (list position, scene name).
    const std::vector<std::pair<int, std::string>>& Levels() const { return levels; }
    // Plays the listed level at `index` (0-based in Levels()).
    void OnLevelPressed(int index);

private:
    std::vector<std::pair<int, std::string>> levels;
    bool chosen = false;
};

class MoreLevelsView : public UIView {
public:
    static constexpr const char* PATH = "UI/Views/MoreLevelsView";
    void OnReplayPressed();
};
