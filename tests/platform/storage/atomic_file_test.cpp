// Atomic replacement: writers that share one file (two processes on one data folder, here two threads) never
// mix their bytes, and a reader sees one whole version or the other.
#include <gtest/gtest.h>
#include <sys/stat.h>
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

    fs::remove_all(dir);
}

// The one reader of the game's files takes regular files within their cap and nothing else: a FIFO neither
// blocks it nor is read, a link to an endless device is refused before a byte is read, and a file longer than
// its cap is refused whole (not cut), each with a reason that names the file. A missing file has no reason.
TEST(AtomicFile, OnlyRegularFilesWithinTheirCapAreRead) {
    auto dir = fs::temp_directory_path() / ("quartet-reader-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string regular = (dir / "regular").string(), fifo = (dir / "fifo").string();
    const std::string zero = (dir / "zero").string(), link = (dir / "link").string();
    ASSERT_TRUE(Engine::WriteFileAtomically(regular, std::string(100, 'r')));
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", zero);
    fs::create_symlink(regular, link);
    struct Case {
        const char* what;
        std::string path;
        size_t cap;
        bool read;
        const char* reason;  // "" for none
    } cases[] = {
        {"a regular file", regular, 100, true, ""},
        {"a link to a regular file", link, 100, true, ""},
        {"a regular file longer than its cap", regular, 99, false, "longer than the 99 bytes"},
        {"a FIFO", fifo, Engine::MAX_FILE_BYTES, false, "not a regular file"},
        {"a link to /dev/zero", zero, Engine::MAX_FILE_BYTES, false, "not a regular file"},
        {"a folder", dir.string(), Engine::MAX_FILE_BYTES, false, "not a regular file"},
        {"a missing file", (dir / "missing").string(), Engine::MAX_FILE_BYTES, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out = "stale", why;
        EXPECT_EQ(Engine::ReadRegularFile(c.path, out, c.cap, why), c.read);
        EXPECT_EQ(out, c.read ? std::string(100, 'r') : "");
        if (*c.reason) {
            EXPECT_EQ(why.rfind(c.path + ": ", 0), 0u) << why;
            EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        } else {
            EXPECT_EQ(why, "");
        }
    }
    fs::remove_all(dir);
}
