// The view stack on a real headless engine: layers, full-screen hiding, the one-per-frame queue, ready
// waits, animated and instant views, Escape to the topmost view.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_fixture.h"
#include "platform/input/event_system.h"
#include "platform/ui/label.h"
#include "ui/game_view.h"
#include "ui/target_updater.h"
#include "ui/ui_manager.h"

using namespace Engine;

namespace {
std::vector<std::string>* journal = nullptr;

// A view that writes its hooks into the journal under its object's name.
class JournalView : public UIView {
public:
    void Note(const char* what) {
        if (journal) journal->push_back(gameObject().name() + "." + what);
    }
    void OnLoaded() override { Note("loaded"); }
    void OnActivated() override { Note("activated"); }
    void OnDeactivated() override { Note("deactivated"); }
    void OnUnloaded() override { Note("unloaded"); }
    void PlayHideAnimation() override {
        Note("hide");
        UIView::PlayHideAnimation();
    }
};
}  // namespace

QUARTET_COMPONENT(JournalView, "Test.JournalView", UIView);

class UIManagerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        journal = &log;
        Load(R"({"objects": [{"name": "UI", "components": [{"type": "Engine.UI.Canvas"},
              {"type": "UIManager", "fields": {"LayerTransforms": [{"ref": "b"}, {"ref": "f"}, {"ref": "o"}]}}],
              "children": [{"name": "B", "id": "b"}, {"name": "F", "id": "f"}, {"name": "O", "id": "o"}]}]})");
        ui = UIManager::Instance();
        ASSERT_NE(ui, nullptr);
        for (const char* name : {"A", "B", "C"}) Add(name, true, true);
        Add("Instant", true, false);
        Add("Dialog", false, true);
    }
    void TearDown() override {
        journal = nullptr;
        EngineTest::TearDown();
    }
    // A view template: animated views use the shared show/hide controller (0.25 s in, 0.15 s out).
    void Add(const std::string& name, bool fullscreen, bool animated) {
        std::string anim = animated
                               ? R"(, {"type": "Engine.Animator", "fields": {"controller": "UI/Anim/View"}},
                                         {"type": "Engine.UI.CanvasGroup"})"
                               : "";
        std::string json = R"({"name": ")" + name + R"(", "components": [{"type": "Test.JournalView",
            "fields": {"isFullscreen": )" +
                           (fullscreen ? "true" : "false") + "}}" + anim +
                           R"(], "children": [{"name": "Card"}]})";
        ui->PutTemplate("UI/Views/" + name, Resources::TemplateFromJson(name, json));
    }
    UIView* Push(const std::string& name, UILayer layer = UILayer::FOREGROUND) {
        UIView* got = nullptr;
        ui->PushView("UI/Views/" + name, layer, [&got](UIView* v) { got = v; });
        runtime->RunUntil([&] { return got != nullptr; }, 120);
        return got;
    }
    bool Shown(UIView* v) { return v && v->IsActive(); }

    std::vector<std::string> log;
    UIManager* ui = nullptr;
};

TEST_F(UIManagerTest, AFullScreenViewHidesTheOneBelowAfterItsShowAndPoppingShowsItBeforeTheHide) {
    UIView* a = Push("A");
    UIView* b = nullptr;
    ui->PushView("UI/Views/B", UILayer::FOREGROUND, [&](UIView* v) { b = v; });
    Step(5);  // B is animating in: A still shows
    EXPECT_TRUE(ui->IsInTransition());
    EXPECT_TRUE(Shown(a));
    ASSERT_TRUE(runtime->RunUntil([&] { return b != nullptr; }, 60));
    EXPECT_FALSE(Shown(a));
    log.clear();
    bool popped = false;
    ui->PopView(UILayer::FOREGROUND, [&] { popped = true; });
    EXPECT_EQ(log, (std::vector<std::string>{"A.activated", "B.deactivated", "B.hide"}));
    EXPECT_TRUE(Shown(a)) << "shown again before B's hide animation";
    ASSERT_TRUE(runtime->RunUntil([&] { return popped; }, 60));
    EXPECT_EQ(log.back(), "B.unloaded");
    EXPECT_EQ(ui->TopView(UILayer::FOREGROUND), a);

    // A view that is not full-screen leaves the one below visible.
    UIView* dialog = Push("Dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(Shown(a));
    EXPECT_EQ(ui->GetActiveView<JournalView>(UILayer::FOREGROUND), a) << "searched from the bottom";
}

TEST_F(UIManagerTest, RequestsWhileBusyRunInOrderOnePerFrameAndReadyWaitsForAll) {
    Push("A");
    std::vector<std::string> order;
    ui->PushView("UI/Views/B", UILayer::FOREGROUND, [&](UIView*) { order.push_back("B"); });
    // Three requests in the same frame while B animates.
    ui->PushView("UI/Views/Instant", UILayer::FOREGROUND, [&](UIView*) { order.push_back("Instant"); });
    ui->PopView(UILayer::FOREGROUND, [&] { order.push_back("pop"); });
    ui->GetTopView(UILayer::FOREGROUND, [&](UIView* v) { order.push_back("top " + v->gameObject().name()); });
    EXPECT_FALSE(ui->IsReady());
    bool ready = false;
    struct Waiter : Component {};
    auto* w = GameObject::Create("Waiter")->AddComponent<Waiter>();
    w->StartCoroutine([](UIManager* m, bool* flag) -> Co {
        co_await m->WaitForReady();
        *flag = true;
    }(ui, &ready));
    ASSERT_TRUE(runtime->RunUntil([&] { return order.size() == 4; }, 120));
    // The pop queued behind the push pops the view that push added, and B is on top again.
    EXPECT_EQ(order, (std::vector<std::string>{"B", "Instant", "pop", "top B"}));
    Step(1);
    EXPECT_TRUE(ready);
}

TEST_F(UIManagerTest, AViewWithoutAnimationCompletesInsidePushViewAndAnEmptyPopDoesNothing) {
    bool called = false;
    ui->PushView("UI/Views/Instant", UILayer::OVERLAY, [&](UIView*) { called = true; });
    EXPECT_TRUE(called);
    EXPECT_TRUE(ui->IsReady());
    bool popped = false;
    ui->PopView(UILayer::BACKGROUND, [&] { popped = true; });
    Step(3);
    EXPECT_FALSE(popped);
    EXPECT_TRUE(ui->IsReady());
    // A path without a template shows nothing and says so.
    Log::Capture cap;
    UIView* none = reinterpret_cast<UIView*>(1);
    ui->PushView("UI/Views/Missing", UILayer::FOREGROUND, [&](UIView* v) { none = v; });
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(cap.Count("UI/Views/Missing", LogLevel::ERROR), 1);
    EXPECT_TRUE(ui->IsReady());
}

TEST_F(UIManagerTest, EscapeClosesTheTopmostViewOfTheHighestLayerOnly) {
    UIView* a = Push("A");
    UIView* dialog = Push("Dialog", UILayer::OVERLAY);
    ASSERT_TRUE(a && dialog);
    EventSystem::Current().KeyDown(Key::ESCAPE);
    Step(1);
    ASSERT_TRUE(runtime->RunUntil([&] { return ui->IsReady(); }, 60));
    EXPECT_TRUE(ui->IsLayerEmpty(UILayer::OVERLAY));
    EXPECT_EQ(ui->TopView(UILayer::FOREGROUND), a);
}

// The head-up target counter: shown on a change, hidden two seconds after the last one, never counting the
// label past its maximum.
TEST_F(EngineTest, TargetCounterShowsChangesAndHidesTwoSecondsLater) {
    Load(R"({"objects": [{"name": "C", "components": [{"type": "Engine.UI.Canvas"}], "children": [
        {"name": "Targets", "components": [{"type": "Engine.RectTransform"}, {"type": "Engine.UI.Label"},
          {"type": "TargetUpdater", "fields": {"content": {"ref": "t"}}}], "id": "t"}]}]})");
    auto* t = FindObjectOfType<TargetUpdater>();
    auto* label = FindObjectOfType<Label>();
    t->SetTarget(2);
    EXPECT_EQ(label->text(), "0/2");
    EXPECT_TRUE(t->IsShowing());
    runtime->StepSeconds(1.5f);
    t->NextTarget();  // the display time starts again
    runtime->StepSeconds(1.5f);
    EXPECT_TRUE(t->IsShowing());
    EXPECT_EQ(label->text(), "1/2");
    runtime->StepSeconds(0.6f);
    EXPECT_FALSE(t->IsShowing());
    t->NextTarget();
    t->NextTarget();
    EXPECT_EQ(label->text(), "2/2") << "the label stops at the maximum";
    EXPECT_EQ(t->CurrentTarget(), 3);
    t->Reset();
    EXPECT_FALSE(t->IsShowing());
    EXPECT_EQ(label->text(), "2/2") << "a reset while showing keeps the old text";
    t->Reset();
    EXPECT_EQ(label->text(), "0/2");
}

// The real splash: its logo fades in over a second while the brand jingle starts; popped while the jingle
// still plays, it waits for the jingle's end and then fades out over its fading time.
TEST_F(EngineTest, TheSplashLeavesOnlyAfterItsJingle) {
    ASSERT_NE(SceneManager::LoadScene("Boot"), nullptr);
    auto* ui = UIManager::Instance();
    UIView* splash = nullptr;
    ui->PushView("UI/Views/Splash", UILayer::OVERLAY, [&](UIView* v) { splash = v; });
    ASSERT_TRUE(runtime->RunUntil([&] { return splash != nullptr; }, 120));
    const double shownAt = Time::timeAsDouble();
    EXPECT_NEAR(shownAt, 1.0, 0.05) << "shown once the logo has faded in";
    AudioSource* jingle = nullptr;
    for (AudioSource* s : FindObjectsOfType<AudioSource>(true))
        if (s->isPlaying()) jingle = s;
    ASSERT_NE(jingle, nullptr) << "the jingle plays";
    const float jingleLeft = jingle->clip()->length() - 0.9f;  // it started 0.1 s into the fade-in
    ASSERT_GT(jingleLeft, 0.2f);
    bool popped = false;
    ui->PopView(UILayer::OVERLAY, [&] { popped = true; });
    ASSERT_TRUE(runtime->RunUntil([&] { return popped; }, 600));
    EXPECT_NEAR(Time::timeAsDouble() - shownAt, jingleLeft + 1.0, 0.1);
}

TEST_F(UIManagerTest, PoppingAViewByNamePopsThatViewWhereverItIsAndKeepsWhatCameOverIt) {
    UIView* a = Push("A");
    UIView* result = Push("Dialog");
    UIView* b = Push("B");  // full-screen, over the dialog: A and the dialog are hidden
    ASSERT_TRUE(a && result && b);
    EXPECT_FALSE(Shown(a));
    log.clear();
    bool popped = false;
    ui->PopView(result, [&] { popped = true; });
    ASSERT_TRUE(runtime->RunUntil([&] { return popped; }, 60));
    EXPECT_EQ(ui->TopView(UILayer::FOREGROUND), b) << "the view pushed over it stays on top";
    EXPECT_EQ(ui->LayerSize(UILayer::FOREGROUND), 2u);
    EXPECT_TRUE(Shown(b));
    EXPECT_FALSE(Shown(a)) << "B still covers A";
    EXPECT_EQ(std::count(log.begin(), log.end(), "B.deactivated"), 0) << "the top view is left alone";
    EXPECT_EQ(log.back(), "Dialog.unloaded");

    // A view's own close pops itself, not the top; a pop of a view already gone does nothing.
    Engine::Ref<UIView> gone = b;
    Push("Dialog");
    b->OnClose();
    ASSERT_TRUE(runtime->RunUntil([&] { return !gone; }, 60));
    EXPECT_EQ(ui->TopView(UILayer::FOREGROUND)->gameObject().name(), "Dialog");
    EXPECT_TRUE(Shown(a)) << "with B gone, A shows again under the dialog";
    popped = false;
    ui->PopView(gone.get(), [&] { popped = true; });
    Step(3);
    EXPECT_FALSE(popped);
    EXPECT_EQ(ui->LayerSize(UILayer::FOREGROUND), 2u);
}
