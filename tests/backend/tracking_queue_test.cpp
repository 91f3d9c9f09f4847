// The tracking queue's file: a full queue fits a record file with room to spare, and a queue whose events
// would not fit is saved as its newest events that do, with one line saying how many were left out.
#include <gtest/gtest.h>

#include <filesystem>

#include "backend/record_io.h"
#include "backend/tracking_queue.h"
#include "platform/engine/log.h"

using Engine::RecordFile::MAX_BYTES;
using Quorbel::SDK::TrackingEvent;
using Quorbel::SDK::TrackingQueue;
namespace fs = std::filesystem;

namespace {
fs::path TempDir() {
    auto dir = fs::temp_directory_path() / ("quartet_queue_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// An event as the game records them: a level event with its level name, a session id, a dated
// configuration id and the build's version.
TrackingEvent LevelEvent(int i, std::string value = "") {
    const std::string n = std::to_string(i);
    if (value.empty()) value = "PullThePin_" + n;
    return {"completed_level_" + n,
            std::move(value),
            1766640000000 + i,
            "3f2b8c1e-7d4a-4e1b-9c3a-5b6d7e8f9a0b",
            "cfg-2026-12-01-levels-b",
            "1.4.2-142",
            n};
}
}  // namespace

TEST(TrackingQueueFile, AFullQueueFitsWithRoomToSpareAndReadsBack) {
    auto dir = TempDir();
    const std::string path = (dir / "tracking.bin").string();
    TrackingQueue q;
    for (int i = 0; i < static_cast<int>(TrackingQueue::MAX_QUEUE); ++i) q.Push(LevelEvent(i));
    std::string error;
    Engine::Log::Capture log;
    ASSERT_TRUE(q.Save(path, error)) << error;
    EXPECT_TRUE(log.lines().empty());
    EXPECT_LT(fs::file_size(path) * 4, MAX_BYTES) << "the limit is far above a full queue";
    TrackingQueue back;
    ASSERT_TRUE(back.Load(path, error)) << error;
    ASSERT_EQ(back.size(), TrackingQueue::MAX_QUEUE);
    EXPECT_EQ(back.events().front().eventName, "completed_level_0");
    EXPECT_EQ(back.events().back().value, "PullThePin_2999");
    fs::remove_all(dir);
}

TEST(TrackingQueueFile, EventsBeyondTheLimitAreSavedAsTheNewestThatFit) {
    auto dir = TempDir();
    const std::string path = (dir / "tracking.bin").string();
    TrackingQueue q;
    const std::string big(2000, 'v');  // 3,000 such events would take some 6.5 MB
    for (int i = 0; i < static_cast<int>(TrackingQueue::MAX_QUEUE); ++i) q.Push(LevelEvent(i, big));
    std::string error;
    Engine::Log::Capture log;
    ASSERT_TRUE(q.Save(path, error)) << error;
    EXPECT_EQ(q.size(), TrackingQueue::MAX_QUEUE) << "the queue in memory keeps everything";
    EXPECT_EQ(log.Count(path + ": the ", Engine::LogLevel::ERROR), 1);
    EXPECT_EQ(log.Count("oldest of 3000 events do not fit"), 1);
    EXPECT_EQ(log.lines().size(), 1u);

    const size_t bytes = fs::file_size(path);
    EXPECT_LE(bytes, MAX_BYTES);
    const size_t oneEvent =
        nlohmann::ordered_json::to_cbor(Quorbel::Json::ToJsonValue(LevelEvent(0, big))).size();
    EXPECT_GT(bytes + oneEvent + 9, MAX_BYTES) << "no room was left for one more event";
    TrackingQueue back;
    ASSERT_TRUE(back.Load(path, error)) << error;
    ASSERT_GT(back.size(), 0u);
    ASSERT_LT(back.size(), TrackingQueue::MAX_QUEUE);
    EXPECT_EQ(back.events().back().eventName, "completed_level_2999");
    EXPECT_EQ(back.events().front().eventName,
              "completed_level_" + std::to_string(TrackingQueue::MAX_QUEUE - back.size()));
    EXPECT_NE(log.Count(std::to_string(TrackingQueue::MAX_QUEUE - back.size()) + " oldest"), 0)
        << "the line counts what was left out";
    fs::remove_all(dir);
}
