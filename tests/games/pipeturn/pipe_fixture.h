#pragma once
// Small pipe-turn boards built in code from rows of cell tokens (the level art's own notation), loaded into a
// headless engine with the real spray templates:
//   .  empty      #  a wall       I0 I1 L0..L3 T0..T3  turnable pieces at that step (a trailing * locks it)
//   SiU SgR ...  a source of ice (i) or gas (g) opening up / down / left / right
//   VD GL ...    a goal opening that way: V the villain, any other letter an innocent; a trailing g: gas goal
// Cell (row, column) lies at (column, −row). Pieces are named "p<row>_<column>".
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "../../platform/engine/engine_fixture.h"
#include "games/pipeturn/end_pipe.h"
#include "games/pipeturn/game.h"
#include "games/pipeturn/main_block_anim.h"
#include "games/pipeturn/pipe_item.h"

namespace PipeFixture {

using json = nlohmann::json;

inline json Comp(const std::string& type, json fields = json::object()) {
    return json{{"type", type}, {"fields", std::move(fields)}};
}

inline std::string Dir(char d) {
    switch (d) {
        case 'U':
            return "TOP";
        case 'D':
            return "BOTTOM";
        case 'L':
            return "LEFT";
        default:
            return "RIGHT";
    }
}

inline json Cell(const std::string& tok, int r, int c) {
    std::string id = std::string("p").append(std::to_string(r)).append("_").append(std::to_string(c));
    json collider = Comp("Engine.BoxCollider2D", {{"size", {0.9, 0.9}}, {"isTrigger", true}});
    json node{{"name", id},
              {"id", id},
              {"position", {c, -r, 0}},
              {"children", json::array({json{{"name", "Display"}}})}};
    json display{{"ref", id}, {"path", "Display"}};
    if (tok == "#") {
        node["components"] = json::array({collider});
        return node;
    }
    char k = tok[0];
    if (k == 'I' || k == 'L' || k == 'T') {
        std::string type = std::string("PipeTurnGame.") + k + "Pipe";
        node["components"] = json::array({collider, Comp(type, {{"Display", display},
                                                                {"turnIndex", tok[1] - '0'},
                                                                {"isLocked", tok.back() == '*'}})});
    } else if (k == 'S') {
        node["components"] = json::array(
            {collider, Comp("PipeTurnGame.StartPipe", {{"Display", display},
                                                       {"raycastDir", Dir(tok[2])},
                                                       {"holderType", tok[1] == 'i' ? "ICE" : "GAS"}})});
    } else {
        bool gas = tok.size() > 2 && tok.back() == 'g';
        node["components"] = json::array(
            {collider, Comp(gas ? "PipeTurnGame.EndPipeGas" : "PipeTurnGame.EndPipe",
                            {{"Display", display}, {"raycastDir", Dir(tok[1])}, {"IsGoodEnd", k == 'V'}})});
    }
    return node;
}

// A level: the controller, the board under it and a hero's block without art.
inline std::string Level(const std::vector<std::vector<std::string>>& rows) {
    json cells = json::array();
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            if (rows[r][c] != ".")
                cells.push_back(Cell(rows[r][c], static_cast<int>(r), static_cast<int>(c)));
    json objects = json::array();
    objects.push_back(json{
        {"name", "Game"},
        {"components", json::array({Comp("PipeTurnGame.Game",
                                         {{"levelParent", {{"ref", "board"}}},
                                          {"mainBlockAnim", {{"ref", "main"}}},
                                          {"fxTemplates",
                                           {"PipeTurn/Effects/IceSpray", "PipeTurn/Effects/GasSpray"}}})})}});
    objects.push_back(json{{"name", "Board"}, {"id", "board"}, {"children", cells}});
    objects.push_back(json{
        {"name", "Main"}, {"id", "main"}, {"components", json::array({Comp("PipeTurnGame.MainBlockAnim")})}});
    return json{{"objects", objects}}.dump();
}

}  // namespace PipeFixture

class PipeLevelTest : public EngineTest {
public:
    using Rows = std::vector<std::vector<std::string>>;

protected:
    void StepSeconds(float s) { runtime->StepSeconds(s); }
    // Loads a board and runs its creation steps; `begin` also begins the level.
    PipeTurnGame::Game* LoadBoard(const Rows& rows, bool begin = true) {
        if (!Load(PipeFixture::Level(rows))) return nullptr;
        Step(1);
        game = Engine::FindObjectOfType<PipeTurnGame::Game>();
        if (game && begin) game->BeginGame(false);
        return game;
    }
    PipeTurnGame::PipeItem* Piece(int r, int c) {
        std::string name = std::string("p").append(std::to_string(r)).append("_").append(std::to_string(c));
        for (auto* p : Engine::FindObjectsOfType<PipeTurnGame::PipeItem>(true))
            if (p->gameObject().name() == name) return p;
        return nullptr;
    }
    void Tap(int r, int c, int times = 1) {
        auto* p = Piece(r, c);
        ASSERT_NE(p, nullptr) << "no piece at " << r << "," << c;
        for (int i = 0; i < times; ++i) p->OnItemClick(nullptr);
    }
    // Which pieces hold an agent, row by row: '.' none or empty, 'i' ice, 'g' gas.
    std::string Filled(const Rows& rows) {
        std::string out;
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t c = 0; c < rows[r].size(); ++c) {
                auto* p = Piece(static_cast<int>(r), static_cast<int>(c));
                out += !p || !p->IsActive() ? '.' : p->ActiveIndex() == 1 ? 'i' : 'g';
            }
            out += r + 1 < rows.size() ? "/" : "";
        }
        return out;
    }
    PipeTurnGame::Game* game = nullptr;
};
