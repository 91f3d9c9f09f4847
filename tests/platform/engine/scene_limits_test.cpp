// Scene files the engine cannot take: numbers out of range for their field, places beyond what physics can
// hold, nesting deep enough to run the builder out of stack. Each is refused with the file and the path, and
// the rest of the scene loads.
#include <gtest/gtest.h>

#include <string>

#include "engine_fixture.h"
#include "platform/physics2d/collider2d.h"
#include "platform/physics2d/physics2d.h"
#include "platform/physics2d/rigidbody2d.h"

using namespace Engine;

namespace {
class Numbers : public Component {
public:
    int count = 7;
    int64_t big = 7;
    float speed = 7;
    double exact = 7;
    Vec2 at{7, 7};
    enum class MODE { A = 0, B = 1 } mode = MODE::B;
    void Serialize(Fields& f) override {
        f("count", count);
        f("big", big);
        f("speed", speed);
        f("exact", exact);
        f("at", at);
        f.Enum("mode", mode, {{"A", MODE::A}, {"B", MODE::B}});
    }
};
QUARTET_COMPONENT(Numbers, "Tests.Numbers", Engine::Component);

std::string Nested(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += R"({"name": "N", "children": [)";
    s += R"({"name": "Leaf"})";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s;
}
}  // namespace

class SceneLimitsTest : public EngineTest {};

TEST_F(SceneLimitsTest, NumbersOutOfRangeAreRefusedAndTheFieldKeepsItsValue) {
    struct Case {
        const char* field;
        const char* value;
    };
    const Case cases[] = {
        {"count", "-2147483649"},
        {"count", "2147483648"},
        {"count", "1e300"},
        {"count", "18446744073709551615"},
        {"big", "1e19"},
        {"big", "-1e300"},
        {"big", "9223372036854775808"},
        {"speed", "1e39"},
        {"speed", "-3.5e38"},
        {"at", "[1, 1e40]"},
        {"mode", "5"},
        {"mode", "2147483648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value);
        Log::Capture cap;
        Scene* s = Load(std::string(R"({"objects": [{"name": "A", "components": [{"type": "Tests.Numbers",
                         "fields": {")") +
                            c.field + "\": " + c.value + "}}]}]}",
                        "Numbers");
        ASSERT_NE(s, nullptr);
        auto* n = s->GetRootGameObjects()[0]->GetComponent<Numbers>();
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->count, 7);
        EXPECT_EQ(n->big, 7);
        EXPECT_EQ(n->speed, 7.0f);
        EXPECT_EQ(n->exact, 7.0);
        EXPECT_EQ(n->at, (Vec2{7, 7}));
        EXPECT_EQ(n->mode, Numbers::MODE::B);
        EXPECT_EQ(
            cap.Count("Scenes/Numbers.json: /objects/0/components/0/fields/" + std::string(c.field) + ": ",
                      LogLevel::ERROR),
            1);
        SceneManager::UnloadScene(s);
        Step();
    }
    // A number too large for any type (it reads as infinity) makes the file unreadable: refused, no
    // exception.
    Log::Capture cap;
    EXPECT_EQ(Load(R"({"objects": [{"name": "A", "position": [1e999, 0]}]})", "Huge"), nullptr);
    EXPECT_TRUE(cap.Contains("Huge: "));

    // In range, numbers still convert as before (a whole double truncates; enumerations by value).
    Scene* s = Load(R"({"objects": [{"name": "A", "components": [{"type": "Tests.Numbers", "fields": {
        "count": -2147483648, "big": -9223372036854775807, "speed": 3.5, "at": [1e4, -2], "mode": 0}}]}]})",
                    "Fine");
    auto* n = s->GetRootGameObjects()[0]->GetComponent<Numbers>();
    EXPECT_EQ(n->count, -2147483648);
    EXPECT_EQ(n->big, -9223372036854775807);
    EXPECT_EQ(n->speed, 3.5f);
    EXPECT_EQ(n->at, (Vec2{1e4f, -2}));
    EXPECT_EQ(n->mode, Numbers::MODE::A);
}

TEST_F(SceneLimitsTest, PlacesSizesAndSpeedsPhysicsCannotTakeAreRefused) {
    Log::Capture cap;
    Scene* s = Load(R"({"objects": [
      {"name": "Far", "position": [1e9, 0], "components": [{"type": "Engine.Rigidbody2D",
         "fields": {"velocity": [2147483649, 0]}}, {"type": "Engine.BoxCollider2D", "fields": {"size": [1e30, 1]}}]},
      {"name": "Wide", "scale": -2147483649,
       "components": [{"type": "Engine.CircleCollider2D", "fields": {"radius": 1e7, "offset": [0, 1e38]}}]},
      {"name": "Edge", "components": [{"type": "Engine.EdgeCollider2D", "fields": {"points": [[0, 0], [1e12, 0]]}}]}
    ]})",
                    "Far");
    ASSERT_NE(s, nullptr);
    auto roots = s->GetRootGameObjects();
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_EQ(roots[0]->transform().position(), (Vec3{0, 0, 0}));
    EXPECT_EQ(roots[1]->transform().localScale(), (Vec3{1, 1, 1}));
    EXPECT_FLOAT_EQ(roots[0]->GetComponent<BoxCollider2D>()->size().x, 1.0f);
    EXPECT_FLOAT_EQ(roots[1]->GetComponent<CircleCollider2D>()->radius(), 0.5f);
    for (const char* where :
         {"/objects/0/position", "/objects/0/components/0/fields/velocity",
          "/objects/0/components/1/fields/size", "/objects/1/scale", "/objects/1/components/0/fields/radius",
          "/objects/1/components/0/fields/offset", "/objects/2/components/0/fields/points"})
        EXPECT_EQ(cap.Count(std::string("Scenes/Far.json: ") + where + ": ", LogLevel::ERROR), 1) << where;
    // The scene runs; rays across it find nothing far away and do not trip the physics library.
    Step(3);
    EXPECT_FALSE(Physics2D::Raycast({1e9f, 0}, {1, 0}, 1.0f, ~0u));
}

TEST_F(SceneLimitsTest, DeepNestingIsBoundedWithFileAndPath) {
    {
        // 20 000 levels of children: refused as a whole before anything is built.
        Log::Capture cap;
        EXPECT_EQ(Load(R"({"objects": [)" + Nested(20000) + "]}", "Deep"), nullptr);
        EXPECT_TRUE(cap.Contains("Deep: /objects/0/children/0/children/0/"));
        EXPECT_TRUE(cap.Contains("nested deeper than"));
    }
    {
        // Within the file's limit but deeper than objects may nest: the deep part is left out, the rest
        // loads.
        Log::Capture cap;
        Scene* s = Load(R"({"objects": [)" + Nested(60) + R"(, {"name": "Next"}]})", "Tall");
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->GetRootGameObjects().size(), 2u);
        EXPECT_EQ(s->GetRootGameObjects()[1]->name(), "Next");
        EXPECT_EQ(cap.Count(
                      "Scenes/Tall.json: /objects/0" +
                          [] {
                              std::string p;
                              for (int i = 0; i < 48; ++i) p += "/children/0";
                              return p;
                          }() +
                          ": objects nested deeper than 48 levels",
                      LogLevel::ERROR),
                  1);
        int depth = 0;
        for (Transform* t = &s->GetRootGameObjects()[0]->transform(); t->childCount() > 0; t = t->GetChild(0))
            ++depth;
        EXPECT_EQ(depth, 47);
    }
    // Values nested deep inside fields are refused the same way.
    Log::Capture cap;
    std::string deep(5000, '[');
    deep += std::string(5000, ']');
    EXPECT_EQ(Load(R"({"objects": [{"name": "A", "layer": )" + deep + "}]}", "DeepValue"), nullptr);
    EXPECT_TRUE(cap.Contains("DeepValue: /objects/0/layer/0/0/0"));
}
