/*
 * Turns an explored level into one line of JSON and back, so that it can pass between processes as
 * text. Writer and reader share their key names, and the reader demands every key it looks up, so
 * a field added or renamed on one side has to change on the other too. Bad text makes ReadExplored
 * return false; no JSON exception reaches its caller.
 */
#include "app/explore_records.h"

#include <nlohmann/json.hpp>

namespace Quartet {

namespace {

using json = nlohmann::json;

json Tally(const ExploreTally& t) {
    return {{"spacing", t.spacing},
            {"won", t.won},
            {"lost", t.lost},
            {"unfinished", t.unfinished},
            {"runs", t.runs},
            {"capped", t.capped},
            {"shortestWin", t.shortestWin},
            {"leaveOuts", t.leaveOuts},
            {"leaveOutCount", t.leaveOutCount},
            {"decoyLeaveOuts", t.decoyLeaveOuts},
            {"decoyLeaveOutCount", t.decoyLeaveOutCount}};
}

// The reverse of the overload above. at() throws on a missing key and get() on a wrong type; the
// catch in ReadExplored turns both into false.
ExploreTally Tally(const json& j) {
    ExploreTally t;
    t.spacing = j.at("spacing").get<float>();
    t.won = j.at("won").get<uint64_t>();
    t.lost = j.at("lost").get<uint64_t>();
    t.unfinished = j.at("unfinished").get<uint64_t>();
    t.runs = j.at("runs").get<uint64_t>();
    t.capped = j.at("capped").get<bool>();
    t.shortestWin = j.at("shortestWin").get<std::vector<int>>();
    t.leaveOuts = j.at("leaveOuts").get<std::vector<std::vector<int>>>();
    t.leaveOutCount = j.at("leaveOutCount").get<uint64_t>();
    t.decoyLeaveOuts = j.at("decoyLeaveOuts").get<std::vector<std::vector<int>>>();
    t.decoyLeaveOutCount = j.at("decoyLeaveOutCount").get<uint64_t>();
    return t;
}

}  // namespace

std::string WriteExplored(const ExploredLevel& e) {
    const ExploreReport& r = e.report;
    json moves = json::array(), tallies = json::array(), pieces = json::array();
    for (const auto& m : r.moves)
        moves.push_back({{"name", m.name}, {"undoable", m.undoable}, {"decoy", m.decoy}});
    for (const auto& t : r.tallies) tallies.push_back(Tally(t));
    // The kind is a single char, which the JSON library would store as a number, so it is written
    // as a string of one character. Position and size become two-element arrays, x first.
    for (const auto& p : e.layout.pieces)
        pieces.push_back({{"kind", std::string(1, p.kind)},
                          {"type", p.type},
                          {"at", {p.at.x, p.at.y}},
                          {"size", {p.size.x, p.size.y}}});
    // The layout's own level name is not written; the reader copies it from the report. idle goes
    // out as the number of its PlayEnd value, so both processes must number PlayEnd alike.
    json j = {{"level", r.level},
              {"error", r.error},
              {"moves", moves},
              {"tutorial", r.tutorial},
              {"tallies", tallies},
              {"idle", static_cast<int>(r.idle)},
              {"idleSeconds", r.idleSeconds},
              {"solutionWon", r.solutionWon},
              {"solutionSettle", r.solutionSettle},
              {"decoyFaults", r.decoyFaults},
              {"problems", r.problems},
              {"pieces", pieces},
              {"undrawnWalls", e.layout.undrawnWalls},
              {"kinds", e.layout.kinds},
              {"keys", e.keys}};
    return j.dump();
}

bool ReadExplored(const std::string& text, ExploredLevel& out) {
    // With exceptions turned off, empty or cut-off text yields a discarded value, which is not an
    // object and so ends here.
    const json j = json::parse(text, nullptr, false);
    if (!j.is_object()) return false;
    try {
        // Fills the caller's object directly and appends to its moves, tallies and pieces. Pass a
        // fresh ExploredLevel, and ignore its contents after a false result, as it may be half
        // filled.
        ExploreReport& r = out.report;
        r.level = j.at("level").get<std::string>();
        r.error = j.at("error").get<std::string>();
        for (const auto& m : j.at("moves"))
            r.moves.push_back(
                {m.at("name").get<std::string>(), m.at("undoable").get<bool>(), m.at("decoy").get<bool>()});
        r.tutorial = j.at("tutorial").get<bool>();
        for (const auto& t : j.at("tallies")) r.tallies.push_back(Tally(t));
        r.idle = static_cast<PlayEnd>(j.at("idle").get<int>());
        r.idleSeconds = j.at("idleSeconds").get<double>();
        r.solutionWon = j.at("solutionWon").get<bool>();
        r.solutionSettle = j.at("solutionSettle").get<double>();
        r.decoyFaults = j.at("decoyFaults").get<std::vector<std::string>>();
        r.problems = j.at("problems").get<std::vector<std::string>>();
        out.layout.level = r.level;
        for (const auto& p : j.at("pieces")) {
            LayoutPiece piece;
            piece.kind = p.at("kind").get<std::string>().front();
            piece.type = p.at("type").get<std::string>();
            piece.at = {p.at("at")[0].get<float>(), p.at("at")[1].get<float>()};
            piece.size = {p.at("size")[0].get<float>(), p.at("size")[1].get<float>()};
            out.layout.pieces.push_back(piece);
        }
        out.layout.undrawnWalls = j.at("undrawnWalls").get<std::vector<std::string>>();
        out.layout.kinds = j.at("kinds").get<std::vector<std::string>>();
        out.keys = j.at("keys").get<std::vector<std::string>>();
    } catch (const json::exception&) {
        // Fields read before the faulty one keep their new values.
        return false;
    }
    return true;
}

}  // namespace Quartet
