// Atomic replacement: writers that share one file (two processes on one data folder, here two threads) never
// mix their bytes, and a reader sees one whole version or the other.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/engine/log.h"
#include "platform/storage/atomic_file.h"

namespace fs = std::filesystem;

TEST(AtomicFile, ConcurrentWritersOfOneFileNeverTearIt) {
    auto dir = fs::temp_directory_path() / ("quartet-atomic-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "game.bin").string();
    const std::string a(256 * 1024, 'a'), b(192 * 1024, 'b');
    ASSERT_TRUE(Engine::WriteFileAtomically(path, a));
    Engine::Log::Capture log;
    std::atomic<bool> done{false};
    std::atomic<int> failures{0};
    auto writer = [&](const std::string& bytes) {
        for (int i = 0; i < 60; ++i) {
            std::string error;
            if (!Engine::WriteFileAtomically(path, bytes, &error)) ++failures;
        }
    };
    int torn = 0, reads = 0;
    std::thread reader([&] {
        while (!done) {
            std::string seen;
            if (!Engine::ReadWholeFile(path, seen)) continue;
            ++reads;
            if (seen != a && seen != b) ++torn;
        }
    });
    std::thread first(writer, a), second(writer, b);
    first.join();
    second.join();
    done = true;
    reader.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_EQ(log.Count(""), 0);
    // Nothing is left beside the file.
    int entries = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        ++entries;
        EXPECT_EQ(e.path().filename(), "game.bin");
    }
    EXPECT_EQ(entries, 1);

    std::string head;
    ASSERT_TRUE(Engine::ReadWholeFile(path, head, 10));
    EXPECT_EQ(head.size(), 10u);
    EXPECT_FALSE(Engine::ReadWholeFile((dir / "missing").string(), head));
    EXPECT_FALSE(Engine::ReadWholeFile(dir.string(), head));  // a folder is not a file
    fs::remove_all(dir);
}
