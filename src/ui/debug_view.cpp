/*
 * Copies the terminal's log into one label and passes typed lines back to the terminal. While the
 * view is loaded, a listener on the terminal refills the label from the whole buffer, so no line
 * is tracked singly.
 */
#include "ui/debug_view.h"

#include <algorithm>

#include "flow/game_application.h"
#include "platform/console/console.h"
#include "platform/engine/engine.h"
#include "platform/ui/input_field.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "ui/game_view.h"
#include "ui/ui_manager.h"

void DebugView::Serialize(Engine::Fields& f) {
    UIView::Serialize(f);
    f("logText", logText);
    f("commandInput", commandInput);
    f("consolePanel", consolePanel);
    f("logScrollRect", logScrollRect);
    f("lineHeight", lineHeight);
}

void DebugView::OnLoaded() {
    showConsole = false;
    if (consolePanel) consolePanel->SetActive(false);
    // A view already given through Init is kept; the lookup serves when none was.
    if (!hud)
        if (auto* ui = UIManager::Instance()) hud = ui->GetActiveView<GameView>(UILayer::FOREGROUND);
    // Lines logged before the listener is added would otherwise stay unseen until its first call.
    RebuildLog();
    if (auto* terminal = GameApplication::Instance()->GetTerminal()) {
        Engine::Ref<DebugView> self = this;
        logListener = terminal->AddLogListener([self] {
            if (self) self->RebuildLog();
        });
    }
}

void DebugView::OnUnloaded() {
    // Zero stands for no listener, so unloading without one, or a second time, removes nothing.
    if (auto* terminal = GameApplication::Instance()->GetTerminal(); terminal && logListener)
        terminal->RemoveLogListener(logListener);
    logListener = 0;
}

void DebugView::RebuildLog() {
    auto* terminal = GameApplication::Instance()->GetTerminal();
    stringBuilder.str({});
    size_t lines = 0;
    // One label draws the log in one colour; the lines' own words tell their kinds apart ("> " typed,
    // errors name what went wrong).
    if (terminal)
        for (const auto& line : terminal->Buffer()) {
            stringBuilder << line.text << '\n';
            ++lines;
        }
    // The content gets the height of one line more than the log has, but at least 200: with a
    // lineHeight of 40, 3 lines need 160 and get 200, while 10 lines get 440.
    if (logText) {
        logText->SetLabelText(stringBuilder.str());
        // The content holds every line, so the scroll view can show the oldest ones too.
        if (auto* content = logText->transform().parent())
            if (auto* rt = content->gameObject().GetComponent<Engine::RectTransform>())
                rt->SetSizeWithCurrentAnchors(1,
                                              std::max(200.0f, lineHeight * static_cast<float>(lines + 1)));
    }
    ScrollToBottom();
}

void DebugView::ScrollToBottom() {
    if (!logScrollRect) return;
    logScrollRect->SetVerticalNormalizedPosition(0);
    logScrollRect->velocity = {0, 1000};
}

void DebugView::ToggleConsole() {
    showConsole = !showConsole;
    if (consolePanel) consolePanel->SetActive(showConsole);
    if (showConsole) {
        ScrollToBottom();
        if (commandInput) commandInput->ActivateInputField();
    }
}

void DebugView::ToggleHUD() {
    if (hud) hud->ToggleVisibility();
}

void DebugView::ResetGame() {
    GameApplication::Instance()->ResetGame();
}

void DebugView::EnterCommand() {
    auto* terminal = GameApplication::Instance()->GetTerminal();
    if (!terminal || !commandInput) return;
    const std::string line = commandInput->text();
    // The text is copied out before the field is cleared. An empty line runs nothing but still
    // gets the focus back.
    commandInput->SetText("");
    if (!line.empty()) terminal->RunCommandLine(line);
    // Enter ends the field's edit after this call: it takes the keys again from the next frame.
    StartCoroutine(Refocusing());
}

Engine::Co DebugView::Refocusing() {
    co_await Engine::NextFrame();
    // The console may have been closed during the frame's wait, so showConsole is asked again
    // before the field takes the keys.
    if (commandInput && showConsole) commandInput->ActivateInputField();
}

QUARTET_COMPONENT(DebugView, "DebugView", UIView);
QUARTET_METHOD(DebugView, "ToggleConsole", &DebugView::ToggleConsole);
QUARTET_METHOD(DebugView, "ToggleHUD", &DebugView::ToggleHUD);
QUARTET_METHOD(DebugView, "ResetGame", &DebugView::ResetGame);
QUARTET_METHOD(DebugView, "EnterCommand", &DebugView::EnterCommand);
