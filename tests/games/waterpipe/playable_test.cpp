// Damaged water-pipe levels are refused: the controller names the file and the field in one line, and the
// game plays the first level instead.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "../../platform/engine/engine_fixture.h"
#include "games/shipped_levels.h"
#include "games/waterpipe/game.h"

namespace {

using json = nlohmann::json;

// A missing or malformed file makes json::parse throw, so no case goes on with an empty scene.
json Shipped(const std::string& level) {
    std::ifstream in(SHIPPED_ASSETS + "/Scenes/" + level + ".json");
    return json::parse(in);
}

// Every component of `type` in the scene, wherever it sits.
void ForEach(json& node, const std::string& type, const std::function<void(json& fields)>& f) {
    if (node.is_object()) {
        // The callback gets a reference into the caller's scene, so its edits stay. It runs before
        // the descent below, which means erasing a key here cannot upset an iteration over the
        // same fields object.
        if (node.contains("components"))
            for (json& c : node["components"])
                if (c.value("type", "") == type) f(c["fields"]);
        for (auto& [k, v] : node.items())
            if (v.is_structured()) ForEach(v, type, f);
    } else if (node.is_array()) {
        for (json& v : node) ForEach(v, type, f);
    }
}

class WaterPipePlayable : public EngineTest {
protected:
    // An empty string means playable. The scene is loaded under the name the test later looks for
    // in the message, and one frame runs before the controller is asked. The fallback text names
    // neither file nor field, so a missing controller fails the checks too.
    std::string Verdict(const json& scene) {
        EXPECT_TRUE(Load(scene.dump(), "WaterPipe_Damaged"));
        Step();
        auto* game = Engine::FindObjectOfType<WaterPipeGame::Game>();
        return game ? game->Unplayable() : "no controller";
    }
};

TEST_F(WaterPipePlayable, DamagedLevelsAreRefusedWithTheirFileAndField) {
    struct Case {
        const char* what;
        std::function<void(json&)> damage;
        const char* field;  // what the one line must name
    };
    const Case cases[] = {
        {"no source pipe",
         [](json& s) { ForEach(s, "WaterPipeGame.Pipe", [](json& f) { f["IsStartPipe"] = false; }); },
         "IsStartPipe"},
        {"hose length 0",
         [](json& s) { ForEach(s, "WaterPipeGame.Loxo", [](json& f) { f["MAX_LENGTH"] = 0; }); },
         "MAX_LENGTH"},
        {"hose length below 0",
         [](json& s) { ForEach(s, "WaterPipeGame.Loxo", [](json& f) { f["MAX_LENGTH"] = -2.5; }); },
         "MAX_LENGTH"},
        {"no goal outlet",
         [](json& s) { ForEach(s, "WaterPipeGame.Connector", [](json& f) { f.erase("IsEndConnector"); }); },
         "IsEndConnector"},
        {"no pipes parent",
         [](json& s) { ForEach(s, "WaterPipeGame.Game", [](json& f) { f.erase("PipesParent"); }); },
         "PipesParent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a new engine and a newly parsed level, so one case's damage cannot
        // explain the next one's refusal.
        RestartRuntime();
        json scene = Shipped("WaterPipe_1");
        c.damage(scene);
        std::string why = Verdict(scene);
        EXPECT_NE(why.find("Scenes/WaterPipe_Damaged.json: "), std::string::npos) << why;
        EXPECT_NE(why.find(c.field), std::string::npos) << why;
        EXPECT_EQ(why.find('\n'), std::string::npos);
    }
    // The control: the same level, loaded the same way without damage, must give no message, which
    // ties the refusals above to the edits.
    RestartRuntime();
    EXPECT_EQ(Verdict(Shipped("WaterPipe_1")), "") << "the shipped level is playable";
}

}  // namespace
