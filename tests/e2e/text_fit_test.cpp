// Every view in every language at a tall phone's two common sizes: each is pushed as `--view` pushes it, over
// a running level, and every text of it must keep to its box (text_fit.h says what that means). The texts
// that a view shows one at a time (the result card's phrases and end texts, the levels' dialog lines) are
// each laid into their label in turn.
#include <filesystem>

#include "base/event_listener.h"
#include "e2e/game_fixture.h"
#include "e2e/text_fit.h"
#include "flow/game_application.h"
#include "localization/localization.h"
#include "platform/engine/engine.h"
#include "platform/render/screen.h"
#include "platform/storage/prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/label.h"
#include "ui/result_view.h"
#include "ui/shop_view.h"
#include "ui/ui_manager.h"

using namespace Engine;
using Kind = GameView::LevelNotice::Kind;

namespace {

std::vector<std::string> ViewPaths() {
    std::vector<std::string> paths;
    for (auto& e : std::filesystem::directory_iterator(Application::assetsPath() + "/Resources/UI/Views"))
        if (e.path().extension() == ".json") paths.push_back("UI/Views/" + e.path().stem().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

// The keys of the current table that start with `prefix`.
std::vector<std::string> KeysStartingWith(const std::string& prefix) {
    std::vector<std::string> keys;
    for (auto& [key, text] : Quorbel::Localization::Contents())
        if (key.rfind(prefix, 0) == 0) keys.push_back(key);
    return keys;
}

}  // namespace

class TextFitTest : public GameTest {
protected:
    Canvas* canvas() { return UI()->GetComponent<Canvas>(); }

    void Report(const std::string& where, const std::vector<std::string>& found) {
        for (const auto& p : found) problems.push_back(where + ": " + p);
    }

    // Lays each text into the label in turn and checks that label alone.
    void EachText(const std::string& where, Label* label, const std::vector<std::string>& keys) {
        if (!label) return;
        const std::string kept = label->text();
        for (const auto& key : keys) {
            label->SetLabelText(Quorbel::Localization::GetTextWithID(key));
            Report(where + " [" + key + "]", TextFit::Check(*canvas(), label->gameObject()));
        }
        label->SetLabelText(kept);
    }

    void CheckView(const std::string& where, const std::string& path) {
        if (path == "UI/Views/GameView") {
            // Already up, with a level running behind its HUD.
            Report(where, TextFit::Check(*canvas(), View()->gameObject()));
            std::vector<std::string> lines;
            for (const auto& level : *GameApplication::Instance()->LevelList()) {
                std::string key = level;
                std::transform(key.begin(), key.end(), key.begin(), ::toupper);
                lines.push_back(key);
            }
            EachText(where, View()->dialogContent.get(), lines);
            return;
        }
        Prefs::SetInt(GiftDisplay::CURRENTPERCENT, 0);  // a result card's bar does not fill up to a gift here
        const UILayer layer = path == "UI/Views/Splash" ? UILayer::OVERLAY : UILayer::FOREGROUND;
        UIView* view = nullptr;
        UI()->PushView(path, layer, [&](UIView* v) { view = v; });
        ASSERT_TRUE(RunUntil([&] { return view && UI()->IsReady(); }, 5)) << path;
        Step(1);
        Report(where, TextFit::Check(*canvas(), view->gameObject()));
        if (auto* shop = dynamic_cast<ShopView*>(view)) {
            for (int tab : {0, 1}) {
                shop->OnTabsUpdate(tab);
                Step(1);
                Report(where + " tab " + std::to_string(tab), TextFit::Check(*canvas(), view->gameObject()));
            }
        }
        if (auto* result = dynamic_cast<ResultView*>(view)) {
            std::vector<std::string> phrases;
            for (int i = 1; i <= ResultView::MAX_PHRASE; ++i)
                phrases.push_back("ENDING_PHRASE_" + std::to_string(i));
            EachText(where, result->congrateContent.get(), phrases);
            std::vector<std::string> ends = KeysStartingWith("END_");
            ends.push_back("UI_COMEBACKTOMOROW");
            EachText(where, result->endContent.get(), ends);
        }
        bool popped = false;
        UI()->PopView(view, [&] { popped = true; });
        ASSERT_TRUE(RunUntil([&] { return popped && UI()->IsReady(); }, 5)) << path;
    }

    std::vector<std::string> problems;
};

TEST_F(TextFitTest, EveryTextOfEveryViewKeepsToItsBoxInEveryLanguageAtBothSizes) {
    SetAdFill(false);  // no video ready: the spinners show where the video marks would
    BootGame();
    ASSERT_TRUE(WaitFor(Kind::BEGIN));
    auto* loc = Quorbel::Localization::Instance();
    ASSERT_NE(loc, nullptr);
    ASSERT_EQ(loc->languageData->infos.size(), 11u);
    const std::vector<std::string> views = ViewPaths();
    ASSERT_GE(views.size(), 11u);
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 2340}}) {
        Screen::SetSize(w, h);
        for (const auto& info : loc->languageData->infos) {
            bool loaded = false;
            loc->LoadLanguage(info.Name, false, [&] { loaded = true; });
            ASSERT_TRUE(RunUntil([&] { return loaded; }, 5)) << info.Name;
            EventListener::Instance()->DispatchLanguageChanged();
            Step(1);
            for (const auto& path : views) {
                CheckView(info.Name + " " + std::to_string(w) + "x" + std::to_string(h) + " " + path, path);
                if (HasFatalFailure()) return;
            }
        }
    }
    std::string all;
    for (size_t i = 0; i < problems.size() && i < 80; ++i) all += problems[i] + "\n";
    EXPECT_TRUE(problems.empty()) << problems.size() << " texts out of their boxes:\n" << all;
}
