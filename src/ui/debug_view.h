#pragma once
// The debug view ("UI/Views/Debug", from the game view's debug button in debug mode): buttons to toggle the
// console panel and the head-up display and to reset the game, and the console panel with the log (each line
// in its kind's colour, scrolled to the newest) and a field where commands are typed and entered.
#include <sstream>

#include "ui/ui_view.h"

namespace Engine {
class GameObject;
class InputField;
class Label;
class ScrollRect;
}  // namespace Engine
class GameView;

class DebugView : public UIView {
public:
    Engine::Ref<Engine::Label> logText;
    Engine::Ref<Engine::InputField> commandInput;
    Engine::Ref<Engine::GameObject> consolePanel;
    Engine::Ref<Engine::ScrollRect> logScrollRect;
    Engine::Ref<GameView> hud;
    // Height of one log line in canvas units (the log's content grows with its lines).
    float lineHeight = 40;

    void Serialize(Engine::Fields& f) override;
    void OnLoaded() override;
    void OnUnloaded() override;

    void Init(GameView* view) { hud = view; }
    void ToggleConsole();
    void ToggleHUD();
    void ResetGame();
    void EnterCommand();
    bool IsConsoleShown() const { return showConsole; }

private:
    void RebuildLog();
    void ScrollToBottom();
    Engine::Co Refocusing();
    std::ostringstream stringBuilder;
    bool showConsole = false;
    int logListener = 0;
};
