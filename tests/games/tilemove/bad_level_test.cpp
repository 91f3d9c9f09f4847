// Damaged tile-move levels are refused with one line naming the scene file and the field at fault, and the
// level checker reports that line; a sound board has nothing to say.
#include <gtest/gtest.h>

#include "tile_fixture.h"

using namespace TileFixture;

namespace {

// Each row edits a fresh copy of the scene's JSON. The lambdas capture nothing, so they convert to
// the plain function pointer `apply`.
struct Damage {
    const char* what;
    void (*apply)(json& scene);
    const char* says;  // the field and the reason
};

// Returns a reference into `scene`, so what the caller assigns lands in the scene itself.
json& Object(json& scene, const std::string& id) {
    for (auto& o : scene["objects"])
        if (o.value("id", "") == id) return o;
    // An id that matches no object yields the first one, so a new row must use an id the scene
    // really has.
    return scene["objects"][0];
}

void Erase(json& scene, const std::string& id) {
    auto& objects = scene["objects"];
    for (auto it = objects.begin(); it != objects.end(); ++it)
        if (it->value("id", "") == id) {
            // Erasing invalidates `it`, so the loop must end here.
            objects.erase(it);
            return;
        }
}

// Gives the "fields" of the object's first component of `type`, or the whole object when it has no
// such component.
json& Field(json& scene, const std::string& id, const char* type) {
    for (auto& c : Object(scene, id)["components"])
        if (c["type"] == type) return c["fields"];
    return Object(scene, id);
}

}  // namespace

TEST_F(TileBoardTest, DamagedBoardsAreRefusedWithTheFileAndTheField) {
    const Damage damages[] = {
        {"no runner", [](json& s) { Erase(s, "start"); }, "TileMoveGame.Game.startBlock: no runner's tile"},
        {"no goal", [](json& s) { Erase(s, "goal"); }, "TileMoveGame.Game.endBlock: no goal's tile"},
        {"inverted range",
         [](json& s) {
             auto& f = Field(s, "game", "TileMoveGame.Game");
             // Only the first coordinate is inverted, 1 against 0; the last still runs from 0 to
             // 1.
             f["minRange"] = {1, 0, 0};
             f["maxRange"] = {0, 0, 1};
         },
         "TileMoveGame.Game.minRange: lies past maxRange"},
        {"two tiles in one home",
         [](json& s) {
             // Child 1 takes child 0's place, so the message names Tile_1_0 first and Tile_0_0
             // second.
             Object(s, "board")["children"][1]["position"] = Object(s, "board")["children"][0]["position"];
         },
         "TileMoveGame.BlockItem.position: Tile_1_0 and Tile_0_0 share one home"},
        {"openings 255",
         [](json& s) {
             Object(s, "board")["children"][0]["overrides"]["TileMoveGame.BlockItem"]["RaycastDir"] = 255;
         },
         "TileMoveGame.BlockItem.RaycastDir: Tile_0_0 opens on 255"},
        {"openings -1",
         [](json& s) {
             Object(s, "board")["children"][2]["overrides"]["TileMoveGame.BlockItem"]["RaycastDir"] = -1;
         },
         "TileMoveGame.BlockItem.RaycastDir: Tile_0_1 opens on -1"},
        {"a runner facing no side",
         [](json& s) { Object(s, "start")["overrides"]["TileMoveGame.StartBlock"]["raycastDir"] = "NONE"; },
         "TileMoveGame.StartBlock.raycastDir: the runner faces no side"},
    };
    Board b;
    b.rows = {{T | B, L | R}, {T | B, 0}};
    b.goalX = 0, b.goalZ = 2;
    ASSERT_TRUE(LoadBoard(b));
    // The sound board must pass first, or a refusal below could come from the board and not from
    // the damage.
    EXPECT_EQ(game->Unplayable(), "");
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        json scene = Scene(b);
        d.apply(scene);
        RestartRuntime();
        Engine::Screen::SetSize(540, 960);
        // A damaged scene still loads and has its Game; the refusal comes from Unplayable().
        ASSERT_TRUE(Load(scene.dump()));
        Step(1);
        auto* g = Engine::FindObjectOfType<TileMoveGame::Game>();
        ASSERT_NE(g, nullptr);
        const std::string why = g->Unplayable();
        EXPECT_NE(why.find(d.says), std::string::npos) << why;
        // With start position 0, rfind can match only at the very beginning, so this is a prefix
        // test.
        EXPECT_EQ(why.rfind("Scenes/", 0), 0u) << why;
        EXPECT_NE(why.find(".json: "), std::string::npos) << why;
        EXPECT_EQ(why.find('\n'), std::string::npos);
        // Dragging on a damaged board is harmless.
        game = g;
        Begin();
        // No expectation follows the gesture: the case passes if the calls return without a
        // failure.
        Press(0, 0);
        DragTo(1, 1);
        Release();
        // The next case restarts the runtime, so the fixture must not keep a pointer to this
        // scene's Game.
        game = nullptr;
    }
}
