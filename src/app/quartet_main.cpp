// The game binary.
#include <CLI/CLI.hpp>
#include <cstdio>

#include "app/game_host.h"

// Options that are not given keep the defaults of HostOptions, and the result of RunGame becomes
// the exit code.
int main(int argc, char** argv) {
    Quartet::HostOptions o;
    CLI::App app{"Puzzle Quartet"};
    app.add_flag("--headless", o.headless, "Run without a window or sound, on a fixed frame clock");
    app.add_option("--frames", o.frames, "Stop after this many frames");
    app.add_option("--seconds", o.seconds, "Stop after this many seconds of game time");
    app.add_option("--screenshot", o.screenshot, "Write the last frame to this PNG file");
    app.add_option("--data-dir", o.dataDir, "Folder for saves and preferences");
    app.add_option("--assets", o.assetsDir, "Folder of the game's content");
    app.add_flag("--offline", o.offline, "Play without the network");
    app.add_option("--backend", o.backend, "Base URL of the backend");
    app.add_option("--seed", o.seed, "Seed of the random source");
    app.add_option("--script", o.script, "Play timed pointer and button actions from this file");
    app.add_option("--level", o.level, "Play only the level (scene) of this name");
    app.add_flag("--realtime", o.realtime,
                 "Headless: pace game time to the wall clock (for runs with a server)");
    app.add_option("--view", o.view, "Push this view (UI/Views/NAME) once start-up is done, to look at it");
    app.add_option("--frame-times", o.frameTimes,
                   "In a window, write each frame's work in milliseconds to this file while a level plays");
    app.add_option_function<std::string>(
           "--size",
           [&](const std::string& v) {
               char x = 0, rest = 0;
               // The fourth field is there to catch trailing text: 540x960 yields exactly three
               // values, 540x960p yields four and 540x only two, so both of those are refused. The
               // numbers go straight into the options, so the range is checked after they are
               // stored, and the error thrown for a bad size stops the start.
               if (std::sscanf(v.c_str(), "%d%c%d%c", &o.width, &x, &o.height, &rest) != 3 ||
                   (x != 'x' && x != 'X') || o.width < 16 || o.height < 16 || o.width > 8192 ||
                   o.height > 8192)
                   throw CLI::ValidationError(
                       "--size", "expected WIDTHxHEIGHT, each 16 to 8192 pixels, such as 1080x1920");
           },
           "Picture size WxH (default 540x960 offscreen, the window's size on screen)")
        ->type_name("WxH");
    // On a bad option or a request for help this macro prints the message and returns from main,
    // so RunGame is reached only with options that parsed.
    CLI11_PARSE(app, argc, argv);
    return Quartet::RunGame(o);
}
