#pragma once
// Small tile-move boards built in code from the game's own tile, runner and goal templates, seen by the
// board camera the levels use, in a headless engine. A test lays out openings, loads, begins, and plays the
// finger through the real event system at world points of the board.
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "games/tilemove/block_item.h"
#include "games/tilemove/game.h"
#include "games/tilemove/start_block.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_fixture.h"
#include "platform/input/event_system.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"

namespace TileFixture {

using json = nlohmann::json;
using TileMoveGame::DIRECTION;
constexpr int T = 1, B = 2, L = 4, R = 8;

// A board: openings by row from the bottom (row r at z = r, column c at x = c; −1 leaves the cell empty),
// the runner's cell and side, the goal's cell, and the drag bounds (the tiles' box unless given).
struct Board {
    std::vector<std::vector<int>> rows;
    int startX = 0, startZ = -1;
    std::string startDir = "TOP";
    int goalX = 0, goalZ = 1;
    std::string goalDir = "BOTTOM";
    bool bounds = false;
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
};

inline json Scene(const Board& b) {
    json tiles = json::array();
    int cols = 0;
    for (size_t r = 0; r < b.rows.size(); ++r)
        for (size_t c = 0; c < b.rows[r].size(); ++c) {
            cols = std::max(cols, static_cast<int>(c) + 1);
            if (b.rows[r][c] < 0) continue;
            tiles.push_back({{"template", "TileMove/Tiles/Tile" + std::to_string(b.rows[r][c])},
                             {"name", "Tile_" + std::to_string(c) + "_" + std::to_string(r)},
                             {"position", {static_cast<float>(c), 0, static_cast<float>(r)}}});
        }
    float maxX = b.bounds ? b.maxX : static_cast<float>(cols - 1);
    float maxZ = b.bounds ? b.maxZ : static_cast<float>(b.rows.size() - 1);
    float minX = b.bounds ? b.minX : 0, minZ = b.bounds ? b.minZ : 0;
    // The levels' camera: 52° down, looking at the board's middle from far away.
    const float pitch = 52.0f * 3.14159265f / 180.0f;
    float cx = (cols - 1) / 2.0f, cz = (b.rows.size() - 1) / 2.0f;
    auto ref = [](const char* id) { return json{{"ref", id}}; };
    auto comp = [](const char* type, json fields) {
        return json{{"type", type}, {"fields", std::move(fields)}};
    };
    auto event = [&](const char* method) {
        json e;
        e["target"] = ref("game");
        e["component"] = "TileMoveGame.Game";
        e["method"] = method;
        return json::array({e});
    };
    json camera;
    camera["name"] = "Board Camera";
    camera["id"] = "cam";
    camera["tag"] = "MainCamera";
    camera["position"] = {cx, -0.1f + 30 * std::sin(pitch), cz - 30 * std::cos(pitch)};
    camera["rotation"] = {52, 0, 0};
    // Drawn over the start-up scene's camera, as the levels' is.
    camera["components"] =
        json::array({comp("Engine.Camera", {{"orthographicSize", 5}, {"depth", 1}, {"depthTest", true}})});

    json fields;
    fields["mainCamera"] = ref("cam");
    fields["startBlock"] = ref("start");
    fields["endBlock"] = ref("goal");
    fields["levelParent"] = ref("board");
    fields["minRange"] = {minX, 0, minZ};
    fields["maxRange"] = {maxX, 0, maxZ};
    json controller;
    controller["name"] = "Game";
    controller["id"] = "game";
    controller["components"] = json::array({comp("TileMoveGame.Game", fields)});

    json triggers = json::array();
    for (auto [id, method] :
         {std::pair{"PointerDown", "OnPointerDown"}, {"Drag", "OnDrag"}, {"PointerUp", "OnPointerUp"}})
        triggers.push_back({{"eventID", id}, {"callback", event(method)}});
    json board;
    board["name"] = "Board";
    board["id"] = "board";
    board["components"] = json::array({comp("Engine.EventTrigger", {{"triggers", triggers}})});
    board["children"] = tiles;

    auto placed = [](const char* tmpl, const char* id, int x, int z, const char* type,
                     const std::string& dir) {
        json n;
        n["template"] = tmpl;
        n["name"] = id;
        n["id"] = id;
        n["position"] = {static_cast<float>(x), 0, static_cast<float>(z)};
        n["overrides"][type]["raycastDir"] = dir;
        return n;
    };
    json scene;
    scene["objects"] = json::array(
        {camera, controller, board,
         placed("TileMove/Start", "start", b.startX, b.startZ, "TileMoveGame.StartBlock", b.startDir),
         placed("TileMove/Goal", "goal", b.goalX, b.goalZ, "TileMoveGame.EndBlock", b.goalDir)});
    return scene;
}

}  // namespace TileFixture

class TileBoardTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Engine::Screen::SetSize(540, 960);
    }
    void TearDown() override {
        Engine::Screen::SetSize(Engine::Screen::DEFAULT_WIDTH, Engine::Screen::DEFAULT_HEIGHT);
        EngineTest::TearDown();
    }
    // Loads the board and runs its first frame (the controller's first trace); the level is not begun.
    // A second board in one test starts a fresh engine.
    TileMoveGame::Game* LoadBoard(const TileFixture::Board& b) {
        if (game) RestartRuntime();
        game = nullptr;
        if (!Load(TileFixture::Scene(b).dump())) return nullptr;
        Step(1);
        game = Engine::FindObjectOfType<TileMoveGame::Game>();
        return game;
    }
    void Begin() { game->BeginGame(false); }
    TileMoveGame::BlockItem* TileAt(float x, float z) const {
        for (auto& t : game->Tiles())
            if (t && std::fabs(t->DefaultPosition().x - x) < 0.01f &&
                std::fabs(t->DefaultPosition().z - z) < 0.01f)
                return t.get();
        return nullptr;
    }
    TileMoveGame::BlockItem* Named(const std::string& name) const {
        for (auto& t : game->Tiles())
            if (t && t->gameObject().name() == name) return t.get();
        return nullptr;
    }
    Engine::Vec2 Screen(float x, float z) const {
        return Engine::Camera::main()->WorldToScreenPoint({x, 0, z}).xy();
    }
    // Input is handled at the start of the next frame, which these run.
    void Press(float x, float z) {
        Engine::EventSystem::Current().PointerDown(-1, at = Screen(x, z));
        Step(1);
    }
    // Moves the finger to (x, z) in `frames` even steps, a frame each.
    void DragTo(float x, float z, int frames = 12) {
        Engine::Vec2 from = at, to = Screen(x, z);
        for (int i = 1; i <= frames; ++i) {
            at = from + (to - from) * (static_cast<float>(i) / frames);
            Engine::EventSystem::Current().PointerMove(-1, at);
            Step(1);
        }
    }
    void Release() {
        Engine::EventSystem::Current().PointerUp(-1, at);
        Step(1);
    }

    TileMoveGame::Game* game = nullptr;
    Engine::Vec2 at{};
};
