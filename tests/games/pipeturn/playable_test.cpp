// Damaged pipe-turn levels are refused: the controller names the file and the field in one line.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "../../platform/engine/engine_fixture.h"
#include "games/pipeturn/game.h"
#include "games/shipped_levels.h"

namespace {

using json = nlohmann::json;

// A name with no file behind it leaves the stream unreadable, and json::parse then throws, so a
// mistyped level ends the test instead of yielding an empty scene.
json Shipped(const std::string& level) {
    std::ifstream in(SHIPPED_ASSETS + "/Scenes/" + level + ".json");
    return json::parse(in);
}

// The fields of the first component of `type` (or of every one) in the scene.
void ForEach(json& node, const std::string& type, const std::function<void(json& fields)>& f,
             bool all = true) {
    // Set after a match when `all` is false; with the default it stays false, and the walk goes on
    // to further matches at whatever depth they sit.
    bool done = false;
    std::function<void(json&)> walk = [&](json& n) {
        if (done) return;
        if (n.is_object()) {
            if (n.contains("components"))
                for (json& c : n["components"])
                    if (!done && c.value("type", "") == type) {
                        // The fields are passed by reference, so the callback edits the scene in
                        // place. It runs before the descent below, so its edits are finished when
                        // the members are iterated.
                        f(c["fields"]);
                        done = !all;
                    }
            for (auto& [k, v] : n.items())
                if (v.is_structured()) walk(v);
        } else if (n.is_array()) {
            for (json& v : n) walk(v);
        }
    };
    walk(node);
}

class PipeTurnPlayable : public EngineTest {
protected:
    // Returns the controller's complaint, or an empty text for a playable level. The "no
    // controller" answer lacks the file prefix, so a scene that lost its controller cannot pass as
    // a proper refusal.
    std::string Verdict(const json& scene) {
        EXPECT_TRUE(Load(scene.dump(), "PipeTurn_Damaged"));
        Step();
        auto* game = Engine::FindObjectOfType<PipeTurnGame::Game>();
        return game ? game->Unplayable() : "no controller";
    }
};

TEST_F(PipeTurnPlayable, DamagedLevelsAreRefusedWithTheirFileAndField) {
    struct Case {
        const char* what;
        std::function<void(json&)> damage;
        const char* field;
    };
    // A fixed piece whose openings lie beyond the four sides (the first turnable piece made a plain one).
    auto fixedWith = [](int direction) {
        // The direction is captured by value because the returned function is called long after
        // fixedWith has returned.
        return [direction](json& s) {
            bool done = false;
            std::function<void(json&)> walk = [&](json& n) {
                if (done) return;
                if (n.is_object() && n.contains("components"))
                    for (json& c : n["components"]) {
                        std::string t = c.value("type", "");
                        if (!done && (t == "PipeTurnGame.IPipe" || t == "PipeTurnGame.LPipe" ||
                                      t == "PipeTurnGame.TPipe")) {
                            // Retyping the component makes the piece a plain one: the turn index
                            // goes, and the direction is then taken from the field written below.
                            c["type"] = "PipeTurnGame.PipeItem";
                            c["fields"].erase("turnIndex");
                            c["fields"]["direction"] = direction;
                            done = true;
                        }
                    }
                if (n.is_structured())
                    for (auto& [k, v] : n.items()) walk(v);
            };
            walk(s);
        };
    };
    // Builds a damage function that strips the components of one type throughout the scene and
    // leaves their objects in place.
    auto without = [](const char* type) {
        return [type](json& s) {
            std::function<void(json&)> walk = [&](json& n) {
                if (n.is_object() && n.contains("components")) {
                    json& cs = n["components"];
                    // Counting down keeps the remaining indices valid, as an erase shifts just the
                    // later elements. Three components are visited as 2, 1, 0, and an empty list
                    // is skipped.
                    for (size_t i = cs.size(); i-- > 0;)
                        if (cs[i].value("type", "") == type) cs.erase(i);
                }
                if (n.is_structured())
                    for (auto& [k, v] : n.items()) walk(v);
            };
            walk(s);
        };
    };
    const Case cases[] = {
        {"a piece open on every side and more (255)", fixedWith(255), "PipeItem.direction: 255"},
        {"a piece open on no side at all (-1)", fixedWith(-1), "PipeItem.direction: -1"},
        {"no villain",
         [](json& s) { ForEach(s, "PipeTurnGame.EndPipe", [](json& f) { f["IsGoodEnd"] = false; }); },
         "IsGoodEnd"},
        {"no source", without("PipeTurnGame.StartPipe"), "no source"},
        {"no board",
         [](json& s) { ForEach(s, "PipeTurnGame.Game", [](json& f) { f.erase("levelParent"); }); },
         "levelParent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh runtime keeps the previous case's controller from being the one that Verdict
        // finds.
        RestartRuntime();
        json scene = Shipped("PipeTurn_1");
        c.damage(scene);
        std::string why = Verdict(scene);
        EXPECT_NE(why.find("Scenes/PipeTurn_Damaged.json: "), std::string::npos) << why;
        EXPECT_NE(why.find(c.field), std::string::npos) << why;
        EXPECT_EQ(why.find('\n'), std::string::npos);
    }
    RestartRuntime();
    // The control case: the undamaged scene passes through the same Verdict path, so the refusals
    // above come from the damage and not from the loading.
    EXPECT_EQ(Verdict(Shipped("PipeTurn_1")), "") << "the shipped level is playable";
}

}  // namespace
