#pragma once
// Plays a level's scripted solution and failing scripts headless, each in a fresh engine, and reports how
// each run ended. The level checker and the test suite use it.
#include <string>
#include <vector>

#include "platform/render/image.h"

namespace Quartet {

struct LevelRun {
    std::string script;  // file name
    bool shouldWin = true;
    // An unsolved script (NAME.unsolved.json) leaves the puzzle open: it passes when the level does not
    // win, by losing or by staying unfinished a while after its last action.
    bool mayStayOpen = false;
    bool ended = false, won = false;
    double seconds = 0;
    std::string error;
    bool ok() const {
        if (!error.empty()) return false;
        if (mayStayOpen) return !won;
        return ended && won == shouldWin;
    }
};

// The headless clock a check plays under: frames a second, and how uneven the frame times are (a fraction, as
// Engine::RuntimeOptions::headlessFrameJitter).
struct LevelClock {
    float fps = 60.0f;
    float jitter = 0.0f;
};

struct LevelReport {
    std::string level;
    bool hasSolution = false;
    std::vector<LevelRun> runs;                // the solution first, then the failing scripts in name order
    Engine::Gfx::Image firstFrame, lastFrame;  // of the solution, when frames were asked for
    bool ok() const;
};

class LevelCheck {
public:
    static constexpr float MAX_SECONDS = 60.0f;

    // The build's scene list (in order).
    static std::vector<std::string> BuildLevels(const std::string& assets);
    // Whether a level is among those a command line names: every level for an empty name, the levels whose
    // names start so for "NAME*", else that level alone.
    static bool Named(const std::string& level, const std::string& name);
    // Seconds an unsolved script's level is watched after the script's last action: long enough for a
    // puzzle solved by mistake to play its ending out (a runner walking a whole board).
    static constexpr float OPEN_GRACE_SECONDS = 10.0f;

    // The scripts of a level under assets/Levels: NAME.solution.json and NAME.fail.json, NAME.fail2.json, ...
    // (which must lose), NAME.unsolved.json, NAME.unsolved2.json, ... (which must not win).
    static LevelReport Check(const std::string& assets, const std::string& level, bool frames,
                             LevelClock clock = {});
    // One run of one script.
    static LevelRun Play(const std::string& assets, const std::string& level, const std::string& scriptPath,
                         bool shouldWin, Engine::Gfx::Image* first, Engine::Gfx::Image* last,
                         LevelClock clock = {}, bool mayStayOpen = false);
};

}  // namespace Quartet
