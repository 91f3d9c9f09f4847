#pragma once
// The grid-level generator's common frame: what a kind's generator is asked for, what it answers, and the
// table of kinds that `quartet-levelgen KIND` dispatches over. A kind joins the table from its own source
// file:
//
//     static const bool registered = Quartet::RegisterLevelGenKind("pipeturn", &Quartet::GeneratePipeTurn);
//
// A generator writes a level scene (assets/Scenes/NAME.json), its solution script (assets/Levels/
// NAME.solution.json) and a script that must not win (NAME.fail.json or NAME.unsolved.json), and only answers
// ok once the level checker's own solver, run on the written scene, proves the asked properties. A level it
// could not prove is removed again.
#include <cstdint>
#include <string>
#include <vector>

namespace Quartet {

struct LevelGenRequest {
    std::string assets;  // the assets folder to write into and to prove the level in
    std::string name;    // the level's scene name
    uint64_t seed = 1;
    int moves = 3;        // the fewest moves the level must take
    int attempts = 4000;  // candidate layouts tried before giving up
    // Levels past the first two of a kind must not be won by any single move.
    bool allowSingleMoveWin = false;
    // A designer's layout to prove and write instead of a drawn one (a kind that keeps layouts as text).
    std::string layoutFile;
};

struct LevelGenResult {
    bool ok = false;
    std::string error;               // why no level was written
    std::vector<std::string> files;  // written, relative to the assets folder
    std::vector<std::string> facts;  // what the solver proved, one line each
    int tried = 0;                   // candidates looked at
};

using LevelGenerator = LevelGenResult (*)(const LevelGenRequest&);

// Adds a kind to the table (by lower-case name); returns true so that a static initializer can call it.
bool RegisterLevelGenKind(const std::string& kind, LevelGenerator generate);
// The generator of a kind, or null.
LevelGenerator FindLevelGenKind(const std::string& kind);
std::vector<std::string> LevelGenKinds();

// Writes `text` to assets/relative (creating folders) and records it in `result.files`; false on failure.
bool WriteLevelFile(const std::string& assets, const std::string& relative, const std::string& text,
                    LevelGenResult& result);
// Removes what a failed generation wrote.
void RemoveLevelFiles(const std::string& assets, LevelGenResult& result);

}  // namespace Quartet
