#include <gtest/gtest.h>

#include "platform/engine/engine_fixture.h"
#include "platform/input/event_system.h"
#include "platform/input/event_trigger.h"
#include "platform/render/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"

using namespace Engine;

namespace {
// A world-space box that pointer rays hit, standing in for a 2D collider.
class BoxTarget : public Component, public PointerRaycaster {
public:
    Vec2 half{1, 1};
    void OnEnable() override { EventSystem::Current().AddRaycaster(this); }
    void OnDisable() override {
        if (auto* es = EventSystem::IfExists()) es->RemoveRaycaster(this);
    }
    int priority() const override { return PHYSICS2D_PRIORITY; }
    void Raycast(Vec2, const WorldRay& ray, std::vector<RaycastResult>& out) override {
        Vec3 p = ray.OnPlaneZ0();
        Vec3 c = transform().position();
        if (std::fabs(p.x - c.x) <= half.x && std::fabs(p.y - c.y) <= half.y) {
            RaycastResult r;
            r.gameObject = &gameObject();
            r.worldPosition = p;
            r.distance = 10;
            out.push_back(r);
        }
    }
};

// Records what a binding delivers, as a level item bound through an event trigger would.
struct Seen {
    std::string what;
    int pointerId;
    Vec3 press, current;
};
std::vector<Seen> seen;
class PointerProbe : public Component {
public:
    void Record(const char* what, BaseEventData* d) {
        auto* p = dynamic_cast<PointerEventData*>(d);
        ASSERT_NE(p, nullptr);
        seen.push_back({what, p->pointerId, p->pressWorldPosition(), p->worldPosition()});
    }
    void OnPointerDown(BaseEventData* d) { Record("down", d); }
    void OnPointerUp(BaseEventData* d) { Record("up", d); }
    void OnDrag(BaseEventData* d) { Record("drag", d); }
    void OnClick(BaseEventData* d) { Record("click", d); }
    void Clicked() { seen.push_back({"button", 0, {}, {}}); }
};
QUARTET_COMPONENT(PointerProbe, "Tests.PointerProbe", Engine::Component);
QUARTET_EVENT_METHOD(PointerProbe, "OnPointerDown", &PointerProbe::OnPointerDown);
QUARTET_EVENT_METHOD(PointerProbe, "OnPointerUp", &PointerProbe::OnPointerUp);
QUARTET_EVENT_METHOD(PointerProbe, "OnDrag", &PointerProbe::OnDrag);
QUARTET_EVENT_METHOD(PointerProbe, "OnClick", &PointerProbe::OnClick);
QUARTET_METHOD(PointerProbe, "Clicked", &PointerProbe::Clicked);

std::vector<std::string> Whats() {
    std::vector<std::string> w;
    for (auto& s : seen) w.push_back(s.what);
    return w;
}

// Screen 540 × 960 (canvas scale 0.5); the default camera shows 10 world units of height, so 96 px a unit,
// with the world origin at the screen centre (270, 480).
const char* SCENE = R"({"objects": [
  {"name": "Pin", "id": "pin", "position": [0, 0, 0], "components": [
     {"type": "Tests.PointerProbe"},
     {"type": "Engine.EventTrigger", "fields": {"triggers": [
        {"eventID": "PointerDown", "callback": [{"target": "pin", "component": "Tests.PointerProbe", "method": "OnPointerDown"}]},
        {"eventID": "PointerUp", "callback": [{"target": "pin", "component": "Tests.PointerProbe", "method": "OnPointerUp"}]},
        {"eventID": "Drag", "callback": [{"target": "pin", "component": "Tests.PointerProbe", "method": "OnDrag"}]},
        {"eventID": "PointerClick", "callback": [{"target": "pin", "component": "Tests.PointerProbe", "method": "OnClick"}]}]}}]},
  {"name": "Canvas", "components": [{"type": "Engine.UI.Canvas"}], "children": [
     {"name": "Group", "components": [{"type": "Engine.RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
                                      {"type": "Engine.UI.CanvasGroup"}],
      "children": [
        {"name": "Play", "id": "play", "components": [
           {"type": "Engine.RectTransform", "fields": {"sizeDelta": [400, 200], "anchoredPosition": [0, 0]}},
           {"type": "Engine.UI.Image"},
           {"type": "Tests.PointerProbe"},
           {"type": "Engine.UI.Button", "fields": {"onClick": [{"target": "play", "method": "Clicked"}]}}]}]}]}
]})";
}  // namespace

class PointerRoutingTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        seen.clear();
        Screen::SetSize(540, 960);
        Load(SCENE);
        pin = FindObjectOfType<PointerProbe>()->gameObject().AddComponent<BoxTarget>();
        pin->half = {2, 2};  // ±192 px around the centre: under the button and around it
        es = &EventSystem::Current();
        group = FindObjectOfType<CanvasGroup>();
        button = FindObjectOfType<Button>();
    }
    void Tap(int id, Vec2 p) {
        es->PointerDown(id, p);
        es->PointerUp(id, p);
        Step();
    }
    BoxTarget* pin = nullptr;
    EventSystem* es = nullptr;
    CanvasGroup* group = nullptr;
    Button* button = nullptr;
};

TEST_F(PointerRoutingTest, UiTakesThePointerBeforeColliders) {
    const Vec2 onButton{270, 480}, besideButton{270 + 150, 480};  // the button spans ±100 px across
    struct Case {
        const char* what;
        bool blocks, interactable, buttonInteractable;
        Vec2 at;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"button over the collider", true, true, true, onButton, {"button"}},
        {"beside the button the collider gets it", true, true, true, besideButton, {"down", "up", "click"}},
        {"a disabled button still covers the collider", true, true, false, onButton, {}},
        {"a non-interactable group still covers it", true, false, true, onButton, {}},
        {"a group that lets rays through uncovers it", false, true, true, onButton, {"down", "up", "click"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seen.clear();
        group->blocksRaycasts = c.blocks;
        group->interactable = c.interactable;
        button->interactable = c.buttonInteractable;
        Tap(-1, c.at);
        EXPECT_EQ(Whats(), c.expected);
    }
}

TEST_F(PointerRoutingTest, PointerIdsAndThePrimaryPointer) {
    group->blocksRaycasts = false;
    const Vec2 a{270 - 150, 480}, b{270 + 150, 480};
    es->PointerDown(1, a);  // a second finger is not the primary pointer
    Step();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    es->PointerDown(0, b);
    Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::touchCount(), 2);
    Step();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));  // only in the frame it went down
    EXPECT_TRUE(Input::GetMouseButton(0));
    es->PointerUp(1, a);
    es->PointerUp(0, b);
    Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    ASSERT_EQ(seen.size(), 6u);
    // Each pointer keeps its own identity and press point.
    EXPECT_EQ(seen[0].pointerId, 1);
    EXPECT_NEAR(seen[0].press.x, -150.0f / 96, 1e-3f);
    EXPECT_EQ(seen[1].pointerId, 0);
    EXPECT_NEAR(seen[1].press.x, 150.0f / 96, 1e-3f);
    EXPECT_EQ(seen[2].what, "up");
    EXPECT_EQ(seen[2].pointerId, 1);
    // The mouse's left button reads as -1 and counts as primary.
    seen.clear();
    es->PointerDown(-1, a);
    Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].pointerId, -1);
}

TEST_F(PointerRoutingTest, DragCarriesPressAndCurrentWorldPoints) {
    group->blocksRaycasts = false;
    const Vec2 start{270 - 96, 480};  // world (-1, 0)
    es->PointerDown(-1, start);
    es->PointerMove(-1, start + Vec2{4, 0});  // under the drag threshold: no drag yet
    Step();
    EXPECT_EQ(Whats(), (std::vector<std::string>{"down"}));
    es->PointerMove(-1, start + Vec2{48, 0});
    es->PointerMove(-1, start + Vec2{96, 96});
    Step();
    ASSERT_EQ(Whats(), (std::vector<std::string>{"down", "drag", "drag"}));
    EXPECT_NEAR(seen[2].press.x, -1, 1e-3f);  // the press point stays where it went down
    EXPECT_NEAR(seen[2].current.x, 0, 1e-3f);
    EXPECT_NEAR(seen[2].current.y, 1, 1e-3f);
    // Dragged off the collider: drag events still come, with the point on the z = 0 plane.
    es->PointerMove(-1, start + Vec2{96 * 4, 0});
    es->PointerUp(-1, start + Vec2{96 * 4, 0});
    Step();
    ASSERT_EQ(Whats(), (std::vector<std::string>{"down", "drag", "drag", "drag", "up"}));
    EXPECT_NEAR(seen[3].current.x, 3, 1e-3f);  // released away from it: no click
    // Released back over it after a drag: the same object was pressed and dragged, so it clicks.
    seen.clear();
    es->PointerDown(-1, start);
    es->PointerMove(-1, start + Vec2{40, 0});
    es->PointerUp(-1, start + Vec2{40, 0});
    Step();
    EXPECT_EQ(Whats(), (std::vector<std::string>{"down", "drag", "up", "click"}));
}

TEST_F(PointerRoutingTest, DraggingAScrollViewCancelsTheButtonUnderIt) {
    // Put a scroll view behind the button: dragging from the button scrolls and takes no click.
    auto* play = &button->gameObject();
    auto* groupGo = &group->gameObject();
    auto* sr = groupGo->AddComponent<ScrollRect>();
    sr->content = Ref<RectTransform>(play->GetComponent<RectTransform>());
    sr->movementType = ScrollRect::MovementType::UNRESTRICTED;
    sr->inertia = false;
    groupGo->AddComponent<Image>()->color = Color::Clear();
    es->PointerDown(-1, {270, 480});
    es->PointerMove(-1, {270, 480 + 60});
    es->PointerUp(-1, {270, 480 + 60});
    Step();
    EXPECT_TRUE(seen.empty());
    // 60 px of the 540 px picture are 120 canvas units.
    EXPECT_NEAR(play->GetComponent<RectTransform>()->anchoredPosition.y, 120, 1e-3f);
    // And a plain tap still presses it.
    Tap(-1, {270, 480 + 60});  // where the button is now
    EXPECT_EQ(Whats(), (std::vector<std::string>{"button"}));
}

TEST_F(PointerRoutingTest, HandlersMayDestroyWhatTheyHit) {
    group->blocksRaycasts = false;
    auto* trigger = FindObjectOfType<EventTrigger>();
    Ref<GameObject> pinRef(&trigger->gameObject());
    trigger->AddListener(EventTriggerType::POINTER_DOWN, [&](BaseEventData&) { Destroy(pinRef.get()); });
    es->PointerDown(-1, {270 + 150, 480});
    Step();
    EXPECT_FALSE(pinRef);
    es->PointerMove(-1, {270 + 200, 480});
    es->PointerUp(-1, {270 + 200, 480});
    Step();  // no crash, and nothing more delivered
    EXPECT_EQ(Whats(), (std::vector<std::string>{"down"}));
}

TEST_F(PointerRoutingTest, RealCollidersTakeThePointerUnderTheUi) {
    // A 2D box collider to the left and a 3D box to the right; both beside the button.
    Load(R"({"objects": [
      {"name": "Box2D", "id": "b2", "position": [-2, 3, 0], "components": [
         {"type": "Engine.BoxCollider2D", "fields": {"size": [1, 1]}}, {"type": "Tests.PointerProbe"},
         {"type": "Engine.EventTrigger", "fields": {"triggers": [
            {"eventID": "PointerClick", "callback": [{"target": "b2", "method": "OnClick"}]}]}}]},
      {"name": "Box3D", "id": "b3", "position": [2, 3, 5], "components": [
         {"type": "Engine.BoxCollider", "fields": {"size": [1, 1, 1]}}, {"type": "Tests.PointerProbe"},
         {"type": "Engine.EventTrigger", "fields": {"triggers": [
            {"eventID": "PointerDown", "callback": [{"target": "b3", "method": "OnPointerDown"}]}]}}]}]})",
         "Colliders");
    Step();
    seen.clear();
    Tap(-1, {270 - 2 * 96, 480 + 3 * 96});
    ASSERT_EQ(Whats(), (std::vector<std::string>{"click"}));
    EXPECT_NEAR(seen[0].current.x, -2, 1e-3f);
    seen.clear();
    Tap(0, {270 + 2 * 96, 480 + 3 * 96 + 20});
    ASSERT_EQ(Whats(), (std::vector<std::string>{"down"}));
    EXPECT_EQ(seen[0].pointerId, 0);
    EXPECT_NEAR(seen[0].press.z, 4.5f, 1e-2f);  // the ray met the box's near face
}
