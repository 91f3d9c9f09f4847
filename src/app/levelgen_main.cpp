// quartet-levelgen: writes a grid level (scene, solution script, a script that must not win) of the asked
// kind, with exactly the asked number of fewest moves, and proves it with the level checker's solver.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "app/levelgen.h"

// Exit codes: 0 when a level was written, 1 when the generator gave up, 2 for an unknown kind. Bad
// arguments and --help leave through CLI11_PARSE with the parser's own code.
int main(int argc, char** argv) {
    CLI::App app{"Generates a grid level proven by the level checker's solver"};
    std::string kind;
    Quartet::LevelGenRequest req;
    std::string kinds;
    // The kinds are joined before the options are declared because the help text of "kind" quotes
    // them; the unknown-kind message uses the same string.
    for (const std::string& k : Quartet::LevelGenKinds()) kinds += (kinds.empty() ? "" : ", ") + k;
    app.add_option("kind", kind, "The level kind (" + kinds + ")")->required();
    app.add_option("--seed", req.seed, "Seed of the layout's random choices");
    // This range covers all kinds together; a generator may narrow it, as tilemove does by
    // refusing anything outside 1 to 12.
    app.add_option("--moves", req.moves, "The fewest moves the level must take")->check(CLI::Range(0, 40));
    app.add_option("--name", req.name,
                   "Scene name to write (default: the kind's name, the seed and the moves)");
    app.add_option("--assets", req.assets, "Assets folder to write into (default: the repository's)");
    app.add_option("--attempts", req.attempts, "Candidate layouts to try before giving up")
        ->check(CLI::Range(1, 1000000));
    app.add_option(
           "--layout", req.layoutFile,
           "Prove and write this layout (pipe turn: rows of cell tokens, as NAME.layout.txt) instead of "
           "drawing one; --moves 0 takes the fewest the solver finds")
        ->check(CLI::ExistingFile);
    app.add_flag("--allow-single-move-win", req.allowSingleMoveWin,
                 "Let one move win (for the first levels of a kind, which teach it)");
    CLI11_PARSE(app, argc, argv);
    Quartet::LevelGenerator generate = Quartet::FindLevelGenKind(kind);
    if (!generate) {
        std::fprintf(stderr, "unknown kind '%s' (kinds: %s)\n", kind.c_str(), kinds.c_str());
        return 2;
    }
    // An empty string means the option was not given. The default is the source folder fixed when
    // the program was built, not the current directory.
    if (req.assets.empty()) req.assets = std::string(QUARTET_SOURCE_DIR) + "/assets";
    // The name carries kind, seed and moves, so runs with other settings do not overwrite each
    // other: pipeturn with seed 1 and 3 moves gives PipeTurn_Gen_s1_m3. A kind without a title
    // here uses its table name.
    if (req.name.empty()) {
        std::string title = kind == "pipeturn"    ? "PipeTurn"
                            : kind == "waterpipe" ? "WaterPipe"
                            : kind == "tilemove"  ? "TileMove"
                                                  : kind;
        req.name = title + "_Gen_s" + std::to_string(req.seed) + "_m" + std::to_string(req.moves);
    }
    Quartet::LevelGenResult result = generate(req);
    if (!result.ok) {
        std::fprintf(stderr, "%s: no level after %d candidate(s): %s\n", req.name.c_str(), result.tried,
                     result.error.c_str());
        return 1;
    }
    std::printf("%s (%d candidate(s) tried)\n", req.name.c_str(), result.tried);
    for (const std::string& f : result.facts) std::printf("  %s\n", f.c_str());
    for (const std::string& f : result.files) std::printf("  wrote %s\n", f.c_str());
    return 0;
}
