/*
 * Parses input scripts, which are JSON lists of timed actions, and plays them against live scenes.
 * The first test checks which texts are accepted, what the errors say, and how a script's build
 * and level are compared with the current ones. The playback tests load a scene, parse a script,
 * create a ScriptPlayer and then only step the runtime, which makes the actions reach buttons and
 * colliders. A click counter and a pointer recorder show what arrived and when. Both playback
 * tests fix the screen size first and restore the default at the end.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine_fixture.h"
#include "platform/input/event_system.h"
#include "platform/input/input_script.h"
#include "platform/render/screen.h"
#include "platform/ui/button.h"

using namespace Engine;

TEST(InputScriptFile, RejectsBadScriptsAndNamesMismatches) {
    struct Case {
        const char* json;
        const char* error;  // nullptr: parses
    };
    // The first case lists a later action before an earlier one, so the order in the file need not
    // follow time.
    const Case cases[] = {
        {R"({"actions": [{"t": 1, "press": [0, 1]}, {"t": 0.5, "tap": "Play"}]})", nullptr},
        {R"({"actions": [{"t": 1, "press": [0]}]})", "a point is [x, y]"},
        {R"({"actions": [{"t": -1, "tap": "Play"}]})", "time below 0"},
        {R"({"actions": [{"t": 1, "jump": true}]})", "expected press"},
        {R"({"actions": [{"t": 1, "key": "f13"}]})", "unknown key"},
        {R"({"actions": [{"t": 1, "press": [0, 0], "space": "polar"}]})", "space is world or screen"},
        {R"({"build": "1"})", "needs \"actions\""},
        // Numbers a float or an int cannot hold (found by fuzzing: converting them is undefined).
        {R"({"actions": [{"t": 1e300, "tap": "Play"}]})", "t is out of range"},
        {R"({"actions": [{"t": 1, "pointer": 3.3e122, "tap": "Play"}]})", "pointer is out of range"},
        {R"({"actions": [{"t": 1, "press": [1e39, 0]}]})", "x is out of range"},
        {R"({"actions": [{"t": 1, "drag": [0, 0], "duration": -1e300}]})", "duration is out of range"},
        {R"({"actions": [{"t": 1, "pointer": 2, "press": [-3.5, 1e30]}]})", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        InputScript s;
        std::string error;
        bool ok = InputScript::Parse(c.json, s, &error);
        EXPECT_EQ(ok, c.error == nullptr) << error;
        if (c.error) {
            // Only a part of the message is compared, so the text around it may change freely.
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
    InputScript s;
    ASSERT_TRUE(
        InputScript::Parse(R"({"build": "1.2", "level": "PullThePin_3", "actions": []})", s, nullptr));
    EXPECT_TRUE(s.Mismatches("1.2", "PullThePin_3").empty());
    // Both values differ, so there are two messages, build before level, each naming the value the
    // script was made for.
    auto m = s.Mismatches("1.3", "PullThePin_4");
    ASSERT_EQ(m.size(), 2u);
    EXPECT_NE(m[0].find("build 1.2"), std::string::npos);
    EXPECT_NE(m[1].find("level PullThePin_3"), std::string::npos);
}

namespace {
// Shared by the whole process and not tied to a scene, so a test has to set it to 0 before
// counting.
int clicks = 0;
class ClickCounter : public Component {
public:
    void Count() { ++clicks; }
};
QUARTET_COMPONENT(ClickCounter, "Tests.ClickCounter", Engine::Component);
QUARTET_METHOD(ClickCounter, "Count", &ClickCounter::Count);

// Remembers the pointer's positions as the script moves it.
class Trace : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
public:
    // The press comes first, followed by one point for each drag event.
    std::vector<Vec3> points;
    std::vector<float> upTimes;
    void OnPointerDown(PointerEventData& d) override { points.push_back(d.worldPosition()); }
    void OnDrag(PointerEventData& d) override { points.push_back(d.worldPosition()); }
    void OnPointerUp(PointerEventData&) override { upTimes.push_back(Time::time()); }
};
}  // namespace

TEST_F(EngineTest, ScriptPlaysTapsAndDragsOnTime) {
    Screen::SetSize(540, 960);
    clicks = 0;
    // The button is placed far below the centre, away from the drag at y = 1. The collider reaches
    // 10 units each way from the origin, so the whole drag stays on it.
    Load(R"({"objects": [
      {"name": "Counter", "id": "c", "components": [{"type": "Tests.ClickCounter"}]},
      {"name": "Canvas", "components": [{"type": "Engine.UI.Canvas"}], "children": [
        {"name": "Play", "components": [{"type": "Engine.RectTransform", "fields": {"anchoredPosition": [0, -700]}},
           {"type": "Engine.UI.Image"},
           {"type": "Engine.UI.Button", "fields": {"onClick": [{"target": "c", "method": "Count"}]}}]}]},
      {"name": "Surface", "components": [{"type": "Engine.BoxCollider2D", "fields": {"size": [20, 20]}}]}]})");
    Trace* t = nullptr;
    // Trace has no registered type name, so it is added in code and not through the JSON.
    for (GameObject* g : SceneManager::GetActiveScene()->GetRootGameObjects())
        if (g->name() == "Surface") t = g->AddComponent<Trace>();
    ASSERT_NE(t, nullptr);
    InputScript s;
    std::string error;
    ASSERT_TRUE(InputScript::Parse(R"({"actions": [
        {"t": 0.5, "tap": "Play"},
        {"t": 1.0, "press": [-1, 1]},
        {"t": 1.0, "drag": [1, 1], "duration": 0.5},
        {"t": 1.6, "release": true},
        {"t": 2.0, "tap": "Missing"}]})",
                                   s, &error))
        << error;
    ScriptPlayer player(s);
    // Stops just before the tap at 0.5; the next step of 0.1 reaches 0.55, just past it.
    runtime->StepSeconds(0.45f);
    EXPECT_EQ(clicks, 0);
    runtime->StepSeconds(0.1f);
    EXPECT_EQ(clicks, 1);
    Log::Capture log;
    // Runs to about 2.05, past the last action at 2.0.
    runtime->StepSeconds(1.5f);
    ASSERT_GE(t->points.size(), 10u);  // a step each frame over half a second
    EXPECT_NEAR(t->points.front().x, -1, 1e-3f);
    EXPECT_NEAR(t->points.back().x, 1, 1e-3f);
    // The drag goes from -1 to 1 at an even pace, so the middle point lies near 0. The tolerance
    // allows for a frame that does not fall exactly halfway.
    EXPECT_NEAR(t->points[t->points.size() / 2].x, 0, 0.15f);
    // A single release means the tap on the button did not also reach the surface.
    ASSERT_EQ(t->upTimes.size(), 1u);
    EXPECT_NEAR(t->upTimes[0], 1.6f, 0.02f);
    EXPECT_TRUE(log.Contains("no active button named Missing"));
    // An action that finds no target is logged and does not hold up the script.
    EXPECT_TRUE(player.finished());
    Screen::SetSize(Screen::DEFAULT_WIDTH, Screen::DEFAULT_HEIGHT);
}

TEST_F(EngineTest, ScriptPointsOfThe3DWorldGoThroughTheCamera) {
    Screen::SetSize(540, 960);
    // A board seen from above at an angle: a press at the 3D point (1, 0, 2) lands on the box there.
    Load(R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "position": [0, 8, -4], "rotation": [55, 0, 0],
       "components": [{"type": "Engine.Camera", "fields": {"orthographicSize": 5}}]},
      {"name": "Box", "position": [1, 0, 2], "components": [
        {"type": "Engine.BoxCollider", "fields": {"size": [0.5, 0.1, 0.5]}}]}]})");
    Trace* t = nullptr;
    for (GameObject* g : SceneManager::GetActiveScene()->GetRootGameObjects())
        if (g->name() == "Box") t = g->AddComponent<Trace>();
    ASSERT_NE(t, nullptr);
    InputScript s;
    // Three numbers give a point in the 3D world, which the camera turns into a screen position.
    ASSERT_TRUE(InputScript::Parse(
        R"({"actions": [{"t": 0.1, "press": [1, 0, 2]}, {"t": 0.2, "release": true}]})", s, nullptr));
    ScriptPlayer player(s);
    runtime->StepSeconds(0.3f);
    ASSERT_EQ(t->points.size(), 1u);
    EXPECT_NEAR(t->points[0].x, 1, 0.05f);
    // The ray meets the top of the box, 0.05 above the point aimed at. Coming down at about 55
    // degrees, it lands some 0.035 short of z = 2, hence the wider tolerance.
    EXPECT_NEAR(t->points[0].z, 2, 0.1f);
    EXPECT_EQ(t->upTimes.size(), 1u);
    Screen::SetSize(Screen::DEFAULT_WIDTH, Screen::DEFAULT_HEIGHT);
}
