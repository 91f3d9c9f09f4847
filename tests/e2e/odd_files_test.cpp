// Every file the game reads from its data folder may be something else than what it wrote: a FIFO, a link to
// an endless device, a folder, or a regular file far longer than its kind. The real game, started headless
// on such a folder, must neither stall nor grow: it starts, plays and quits in time, with one error line
// naming the file, and it starts on its usual fallback.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/game_process.h"
#include "platform/storage/atomic_file.h"

namespace fs = std::filesystem;

namespace {

int CountLines(const std::string& text, const std::string& needle) {
    int n = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (std::string_view(text).substr(start, end - start).find(needle) != std::string_view::npos) ++n;
        start = end + 1;
    }
    return n;
}

TEST(OddFiles, NoFileKindStallsOrGrowsTheGameAndEachIsOneErrorLine) {
    const fs::path root = fs::temp_directory_path() / ("quartet-odd-" + std::to_string(::getpid()));
    const fs::path data = root / "data";
    const std::string log = (root / "stderr.txt").string();
    struct Kind {
        const char* what;
        void (*make)(const fs::path&);
        int mostLines;  // a folder cannot be replaced either: its write fails too, reported once
    };
    const Kind kinds[] = {
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, 1},
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, 1},
        {"a folder", [](const fs::path& p) { fs::create_directories(p / "inside"); }, 2},
        {"5 MiB of zeros",
         [](const fs::path& p) { std::ofstream(p, std::ios::binary) << std::string(5u << 20, '\0'); }, 1},
    };
    for (const char* file : {"game.bin", "prefs.json", "tracking.bin", "advertising_id.txt"}) {
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(std::string(file) + " is " + kind.what);
            fs::remove_all(root);
            fs::create_directories(data);
            kind.make(data / file);
            pid_t game = GameProcess::SpawnWithMemoryCap(
                {"--headless", "--offline", "--data-dir", data.string(), "--frames", "240"}, log,
                rlim_t{3} << 30);
            ASSERT_GT(game, 0);
            bool stalled = false;
            EXPECT_EQ(GameProcess::WaitAtMost(game, 60, &stalled), 0);
            EXPECT_FALSE(stalled) << "the game never finished";
            std::string output;
            Engine::ReadWholeFile(log, output);
            const int lines = CountLines(output, file);
            EXPECT_GE(lines, 1) << output;
            EXPECT_LE(lines, kind.mostLines) << output;
            if (HasFailure()) return;
        }
    }
    fs::remove_all(root);
}

}  // namespace
