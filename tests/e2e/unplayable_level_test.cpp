// A damaged level counts as missing in the real game: the game says why in one line with the scene file and
// the field, and plays the fallback level instead.
#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "ui/game_view.h"

namespace fs = std::filesystem;

// Runs the built program as a separate process on a scratch asset tree and judges it by its output
// alone. If the process cannot be started, `out` stays empty and the first expectation fails.
TEST(UnplayableLevel, AnInvertedDragRangePlaysTheFallbackLevel) {
    const fs::path shipped = fs::path(QUARTET_SOURCE_DIR) / "assets";
    const fs::path root = fs::temp_directory_path() / ("quartet-unplayable-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    // Links suffice for what is only read. Scenes is copied for real, because writing through a
    // link would change the shipped level.
    for (const auto& e : fs::directory_iterator(shipped))
        if (e.path().filename() != "Scenes")
            fs::create_directory_symlink(e.path(), root / e.path().filename());
    fs::copy(shipped / "Scenes", root / "Scenes");
    {
        // The scene is parsed completely before the same file is opened for writing, which empties
        // it. Swapping turns a range of 1 to 4 into 4 to 1, so the shipped minRange has to be
        // below maxRange for this to do damage.
        std::ifstream in(root / "Scenes" / "TileMove_1.json");
        nlohmann::json scene = nlohmann::json::parse(in);
        for (auto& o : scene["objects"])
            if (o.contains("components"))
                for (auto& c : o["components"])
                    if (c["type"] == "TileMoveGame.Game")
                        std::swap(c["fields"]["minRange"], c["fields"]["maxRange"]);
        std::ofstream(root / "Scenes" / "TileMove_1.json") << scene.dump();
    }
    // The data directory lies inside the scratch tree and goes away with it; 2>&1 lets the pipe
    // catch messages from either stream.
    const std::string cmd = std::string(QUARTET_BINARY_DIR) + "/quartet --headless --assets " +
                            root.string() + " --data-dir " + (root / "data").string() +
                            " --level TileMove_1 --seconds 1 2>&1";
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[1024];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        ::pclose(p);
    }
    fs::remove_all(root);
    EXPECT_NE(
        out.find("The level TileMove_1 cannot be played (Scenes/TileMove_1.json: TileMoveGame.Game.minRange: "
                 "lies past maxRange"),
        std::string::npos)
        << out;
    // Both halves matter: the fallback has to begin, and the damaged level must not have begun
    // before it.
    EXPECT_NE(out.find(std::string(" ") + GameView::FALLBACK_LEVEL + " BEGIN"), std::string::npos) << out;
    EXPECT_EQ(out.find("TileMove_1 BEGIN"), std::string::npos) << out;
}
