// Arabic mirrors the screens: what the layout puts on the left sits on the right, the gift bar fills from
// the right, texts aligned to a side go to the other one; numbers read as they do and pictures are not
// flipped. Another language lays them out as drawn again.
#include "base/event_listener.h"
#include "e2e/game_fixture.h"
#include "localization/localization.h"
#include "platform/engine/engine.h"
#include "platform/engine/transform.h"
#include "platform/render/screen.h"
#include "platform/storage/prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "ui/result_view.h"
#include "ui/ui_manager.h"

using namespace Engine;
using Kind = GameView::LevelNotice::Kind;

namespace {
// Gives the rectangle in canvas space, so nodes under different parents can be compared. A path
// that finds nothing gives a default Rect instead of dereferencing null.
Rect Place(const GameObject& root, const std::string& path) {
    Transform* t = root.transform().Find(path);
    return t ? t->GetComponent<RectTransform>()->canvasRect() : Rect{};
}
}  // namespace

class MirroredViewTest : public GameTest {
protected:
    // The language change is dispatched only after the load has called back, so listeners find the
    // new texts in place. The two frames after it let the views settle before anything is
    // measured. A failed ASSERT leaves only this helper, not the test that called it.
    void Switch(const std::string& code) {
        bool loaded = false;
        Quorbel::Localization::Instance()->LoadLanguage(code, false, [&] { loaded = true; });
        ASSERT_TRUE(RunUntil([&] { return loaded; }, 5));
        EventListener::Instance()->DispatchLanguageChanged();
        Step(2);
    }
    ResultView* OpenResult() {
        // Set again before each opening, so that every language's bar starts from the same 45 and
        // the fill widths can be compared.
        Prefs::SetInt(GiftDisplay::CURRENTPERCENT, 45);
        ResultView* view = nullptr;
        UI()->PushView("UI/Views/ResultView", UILayer::FOREGROUND,
                       [&](UIView* v) { view = dynamic_cast<ResultView*>(v); });
        // A fatal ASSERT needs a function returning void, so this one only records the failure;
        // callers check the returned pointer for null themselves.
        EXPECT_TRUE(RunUntil([&] { return view && UI()->IsReady(); }, 5));
        RunUntil([] { return false; }, 1.2f);  // the bar has grown to 60 %
        return view;
    }
};

TEST_F(MirroredViewTest, TheResultCardAndTheHudMirrorInArabicAndComeBackInEnglish) {
    BootGame();
    ASSERT_TRUE(WaitFor(Kind::BEGIN));
    // Mirroring takes a centre at x to width - x, which is what the Arabic checks compare against.
    const float width = UI()->GetComponent<Canvas>()->rootRect().width;
    struct Seen {
        float coinsX, gearX, giftBoxX, fillLeft, fillRight, trackLeft, trackRight, percentInkX, labelInkX;
        std::string amount;
    };
    auto look = [&](ResultView* v) {
        Seen s{};
        GameObject& card = v->transform().Find("Card")->gameObject();
        s.coinsX = Place(v->gameObject(), "Coins").center().x;
        s.gearX = Place(View()->gameObject(), "HUD/Settings").center().x;
        s.giftBoxX = Place(card, "Gift/Box").center().x;
        const Rect fill = Place(card, "Gift/Track/Fill"), track = Place(card, "Gift/Track");
        s.fillLeft = fill.x, s.fillRight = fill.xMax(), s.trackLeft = track.x, s.trackRight = track.xMax();
        // A text's side shows in where its glyphs are drawn, not in its box, which can be wider
        // than the text. So this measures the centre of the ink.
        auto inkX = [&](const std::string& path) {
            Transform* t = card.transform().Find(path);
            auto* label = t->GetComponent<Label>();
            auto* rt = t->GetComponent<RectTransform>();
            const float ppu = UI()->GetComponent<Canvas>()->scaleFactor();
            // InkRect answers in the label's local space; taking off the local left edge and
            // adding the canvas one moves it to canvas space. With a canvas left of 100, a local
            // left of -50 and ink centred at -20, the result is 100 + 50 - 20 = 130.
            return rt->canvasRect().x - rt->rect().x + label->InkRect(rt->rect(), ppu).center().x;
        };
        s.percentInkX = inkX("Gift/Percent");
        s.labelInkX = inkX("Gift/Label");
        s.amount = v->txtWinMoney->text();
        return s;
    };

    ResultView* view = OpenResult();
    ASSERT_NE(view, nullptr);
    const Seen en = look(view);
    EXPECT_GT(en.coinsX, width / 2) << "coins at the top right";
    EXPECT_LT(en.gearX, width / 2) << "the HUD's gear at the top left";
    EXPECT_LT(en.giftBoxX, en.trackLeft) << "the gift box before the bar";
    // The fill starts 6 units inside the track's left edge; in Arabic the same inset is expected
    // at the right edge.
    EXPECT_NEAR(en.fillLeft, en.trackLeft + 6, 1) << "the bar fills from the left";
    EXPECT_LT(en.labelInkX, en.percentInkX) << "the label, then the percentage";
    UI()->PopView(view);
    // The pop has to finish, leaving one view on the layer, before the language changes and the
    // next card opens; otherwise the old card could still be there.
    ASSERT_TRUE(RunUntil([&] { return UI()->IsReady() && UI()->LayerSize(UILayer::FOREGROUND) == 1; }, 5));

    Switch("AR");
    view = OpenResult();
    ASSERT_NE(view, nullptr);
    const Seen ar = look(view);
    // Compared with the English position rather than a fixed number: a centre at 900 on a canvas
    // 1000 wide must now be at 100.
    EXPECT_NEAR(ar.coinsX, width - en.coinsX, 1) << "coins at the top left";
    EXPECT_NEAR(ar.gearX, width - en.gearX, 1) << "the gear at the top right";
    EXPECT_GT(ar.giftBoxX, ar.trackRight) << "the gift box after the bar, on the right";
    EXPECT_NEAR(ar.fillRight, ar.trackRight - 6, 1) << "the bar fills from the right";
    // Equal widths show that the bar changed sides without changing the share it fills.
    EXPECT_NEAR(ar.fillRight - ar.fillLeft, en.fillRight - en.fillLeft, 1) << "by as much";
    EXPECT_GT(ar.labelInkX, ar.percentInkX) << "the label on the right, the percentage on the left";
    EXPECT_EQ(ar.amount, "100") << "numbers keep their digits' order";
    Transform* coin = view->transform().Find("Coins/Coin");
    ASSERT_NE(coin, nullptr);
    // A negative x scale would also move things to the other side, but would draw the coin
    // backwards.
    EXPECT_GT(coin->localScale().x, 0) << "pictures are not flipped";
    UI()->PopView(view);
    ASSERT_TRUE(RunUntil([&] { return UI()->IsReady() && UI()->LayerSize(UILayer::FOREGROUND) == 1; }, 5));

    Switch("EN");
    view = OpenResult();
    ASSERT_NE(view, nullptr);
    // Nothing is reflected here, so the tolerance is 0.01 instead of 1: the position must return
    // to the first English one without drift from the two switches.
    EXPECT_NEAR(look(view).coinsX, en.coinsX, 0.01f) << "laid out as drawn again";
}
