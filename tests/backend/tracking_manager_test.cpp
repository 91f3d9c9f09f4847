// The tracking client against a real local backend: batches and count-down on the headless clock,
// requeue, cap, restart survival, sessions and impressions.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <filesystem>
#include <fstream>

#include "backend/device_info.h"
#include "backend/kit_fixture.h"
#include "backend/record_io.h"
#include "backend/tracking_manager.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/record_file.h"

using Quorbel::SDK::TrackingEvent;
using Quorbel::SDK::TrackingImpressionEvent;
using Quorbel::SDK::TrackingManager;
using TestSupport::DevBackendProcess;

namespace {
// "e3" and the like, built without the temporary-string concatenation that GCC 12 warns about wrongly.
std::string Named(const char* prefix, int i) {
    std::string out = prefix;
    out += std::to_string(i);
    return out;
}
}  // namespace

// Shared helpers for the tracker tests. A test points the tracker at a backend process or at a
// dead address, drives it with game frames, then reads the backend's dump to see which rows
// arrived. Queue state is read from the tracker itself, so a test can tell an event still waiting
// from one that has left but is not yet stored.
class TrackingManagerTest : public KitTest {
protected:
    // Initializes the singleton tracker with game info for this backend. After Restart() the tests
    // call this again and use the pointer it returns, not one obtained before the restart.
    TrackingManager* Tracker(const std::string& baseUrl, const std::string& token = "") {
        auto* t = TrackingManager::Instance();
        t->Initialize(MakeGameInfo(baseUrl, token));
        return t;
    }
    // Names come out in the order of the table's rows, so comparing the result also checks the
    // order of arrival. The dump is const, so the table has to be present: nlohmann's const
    // operator[] does not add a missing key.
    static std::vector<std::string> StoredNames(const nlohmann::json& dump, const char* table = "events") {
        std::vector<std::string> names;
        for (const auto& row : dump[table]) names.push_back(row["event_name"].get<std::string>());
        return names;
    }
    // Takes a new dump on each call, which lets it serve as a condition polled by RunUntil.
    static size_t Stored(const DevBackendProcess& backend, const char* table = "events") {
        return Dump(backend)[table].size();
    }
    bool TrackingFileExists() {
        return std::filesystem::exists(Quorbel::Utils::PersistentPath("tracking.bin"));
    }
};

TEST_F(TrackingManagerTest, SmallQueueWaitsTenSecondsAndAFullBatchGoesAtOnce) {
    DevBackendProcess backend;
    auto* t = Tracker(backend.baseUrl());
    t->SetQBUID("u-1");
    // Four events are one short of a batch of five, so they start the count-down instead of
    // leaving.
    for (int i = 0; i < 4; ++i) t->SendEvent(Named("e", i), "", std::to_string(i));
    EXPECT_TRUE(t->IsCountingDown());
    // 9.8 seconds stops just short of the ten-second count-down; the 0.3 added below brings the
    // total to 10.1 and lets it expire.
    RunSeconds(9.8f);
    EXPECT_EQ(t->QueueSize(), 4u);
    EXPECT_EQ(Stored(backend), 0u);
    RunSeconds(0.3f);
    // The queue empties when the batch leaves, before the backend has answered, so the rows are
    // read only once sending has ended.
    ASSERT_TRUE(RunUntil([&] { return !t->IsSendingEvent(); }));
    EXPECT_EQ(t->QueueSize(), 0u);
    EXPECT_EQ(StoredNames(Dump(backend)), (std::vector<std::string>{"e0", "e1", "e2", "e3"}));

    // Four more, then a fifth before the count-down ends: all five leave at once.
    for (int i = 0; i < 4; ++i) t->SendEvent(Named("f", i));
    // Halfway through the new count-down the backend still holds just the four rows of the first
    // batch.
    RunSeconds(5);
    EXPECT_EQ(Stored(backend), 4u);
    t->SendEvent("f4");
    // No frame runs between the fifth SendEvent and this check: the batch is taken from the queue
    // inside that call, and the count-down is cancelled with it.
    EXPECT_EQ(t->QueueSize(), 0u);
    EXPECT_FALSE(t->IsCountingDown());
    ASSERT_TRUE(RunUntil([&] { return !t->IsSendingEvent(); }));
    // Four rows from the first batch and five from the second.
    EXPECT_EQ(Stored(backend), 9u);
}

TEST_F(TrackingManagerTest, NothingLeavesWithoutAnIdentifierThenBatchesOfFiveOneSecondApart) {
    DevBackendProcess backend;
    auto* t = Tracker(backend.baseUrl());
    for (int i = 0; i < 11; ++i) t->SendEvent(Named("e", i));
    // Eleven seconds outlast the count-down and eleven events exceed a batch, so the missing
    // identifier is what holds them back.
    RunSeconds(11);
    EXPECT_EQ(t->QueueSize(), 11u);
    EXPECT_EQ(Stored(backend), 0u);

    t->SetQBUID("u-2");
    // Setting the identifier starts the sending within the call itself: 11 - 5 = 6 remain before
    // any frame has run.
    EXPECT_EQ(t->QueueSize(), 6u);  // the first batch is on its way
    ASSERT_TRUE(RunUntil([&] { return Stored(backend) == 5u; }));
    RunSeconds(0.5f);
    EXPECT_EQ(t->QueueSize(), 6u);  // the loop waits a second between batches
    // The eleven events go as 5, 5 and 1. IsSendingEvent() has to stay true through the pauses
    // between batches, otherwise this wait would end with fewer than eleven rows.
    ASSERT_TRUE(RunUntil([&] { return !t->IsSendingEvent(); }));
    auto names = StoredNames(Dump(backend));
    ASSERT_EQ(names.size(), 11u);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(names[i], Named("e", i));
    auto row = Dump(backend)["events"][0];
    // The event e0 was queued before SetQBUID, yet its row must carry the identifier that
    // DeviceInfo holds now.
    EXPECT_EQ(row["qbuid"], Quorbel::SDK::DeviceInfo::Instance()->QBUID());
    EXPECT_EQ(row["app_version"], "1.2.0-7");
    EXPECT_EQ(row["session"], t->SessionId());
}

TEST_F(TrackingManagerTest, FailedBatchGoesBehindNewerEventsAndTokenMismatchIsAFailure) {
    // The backend is started with a token that the tracker is not given, so it refuses the batches
    // and they count as failed.
    DevBackendProcess backend({"--token", "another-token"});
    auto* t = Tracker(backend.baseUrl());
    t->SetQBUID("u-3");
    for (int i = 0; i < 5; ++i) t->SendEvent(Named("old", i));
    EXPECT_EQ(t->QueueSize(), 0u);
    // Queued while the five old events are in flight, so it is already waiting when they come
    // back.
    t->SendEvent("new");
    // The refused batch is appended behind the waiting event: new, old0 to old4, which makes 1 + 5
    // = 6.
    ASSERT_TRUE(RunUntil([&] { return t->QueueSize() == 6u; }));
    // A reference to the live queue. No frame runs between here and the checks, so the next retry
    // cannot take events out in the meantime.
    const auto& q = t->QueuedEvents();
    EXPECT_EQ(q.front().eventName, "new");
    EXPECT_EQ(q.back().eventName, "old4");
    EXPECT_TRUE(t->IsSendingEvent());  // the loop keeps trying every second
    EXPECT_EQ(Stored(backend), 0u);
}

TEST_F(TrackingManagerTest, QueueKeepsTheNewestThreeThousand) {
    auto* t = Tracker(DeadBaseUrl());
    // No identifier is set, so no batch leaves and the cap alone decides the size. 3005 - 3000 = 5
    // events are dropped from the front, e0 to e4, which leaves e5 as the oldest.
    for (int i = 0; i < 3005; ++i) t->SendEvent(Named("e", i));
    EXPECT_EQ(t->QueueSize(), 3000u);
    EXPECT_EQ(t->QueuedEvents().front().eventName, "e5");
    EXPECT_EQ(t->QueuedEvents().back().eventName, "e3004");
}

// Without a pause or a quit (a kill), the queue on disk is at most a second behind: each change is written,
// batched to one write a second however many events come.
TEST_F(TrackingManagerTest, TheQueueReachesItsFileWithinASecondWithoutAPause) {
    auto* t = Tracker(DeadBaseUrl());
    const std::string path = Quorbel::Utils::PersistentPath("tracking.bin");
    int writes = 0;
    // The hook sees the path of a file write, and the comparison adds one for the queue's file and
    // nothing for others. Returning 0 lets the write go ahead, as the later reads from disk need.
    Engine::SetWriteFaultHook([&](const std::string& p) {
        writes += p == path;
        return 0;
    });
    // Counts the events in the file as it stands now, by reading and decoding it afresh. A file
    // that cannot be read counts as zero events.
    auto onDisk = [&] {
        auto bytes = Engine::RecordFile::ReadAll(path);
        return bytes ? Quorbel::ConvertByteArrayToSerializeObject<std::vector<Quorbel::SDK::TrackingEvent>>(
                           *bytes)
                           .size()
                     : size_t{0};
    };
    for (int frame = 0; frame < 180; ++frame) {  // an event every frame for three seconds
        t->SendEvent(Named("e", frame));
        Step(1);
    }
    // Three seconds at one write a second make about three writes; the fourth leaves room for one
    // at the edge of the interval.
    EXPECT_LE(writes, 4) << "written more than once a second";
    // At 60 frames a second, at most the last 60 of the 180 events may still be missing from the
    // file: 180 - 60 = 120.
    EXPECT_GE(onDisk(), 120u) << "more than a second of events only in memory";
    // Seventy frames are a little more than a second, enough for the last pending write without
    // any new event to prompt it.
    Step(70);
    EXPECT_EQ(onDisk(), 180u);
    // The hook refers to local variables of this test, so it has to be removed before they go out
    // of scope.
    Engine::SetWriteFaultHook(nullptr);
}

TEST_F(TrackingManagerTest, QueueSurvivesARestartAndAnEmptyQueueDeletesTheFile) {
    {
        auto* t = Tracker(DeadBaseUrl());
        for (int i = 0; i < 3; ++i) t->SendEvent(Named("kept", i), "1.5", "3");
        // Pausing saves the queue at once, so the file can be checked without running a frame.
        runtime->SetPaused(true);
        EXPECT_TRUE(TrackingFileExists());
    }
    Restart();
    DevBackendProcess backend;
    auto* t = Tracker(backend.baseUrl());
    // Nothing has been sent since the restart, so these three events can only have come from the
    // file.
    ASSERT_EQ(t->QueueSize(), 3u);
    EXPECT_EQ(t->QueuedEvents()[1].value, "1.5");
    t->SetQBUID("u-4");
    // Both conditions are needed: the queue is already empty while a batch is in flight, and a
    // batch that fails comes back into it.
    ASSERT_TRUE(RunUntil([&] { return !t->IsSendingEvent() && t->QueueSize() == 0; }));
    EXPECT_EQ(StoredNames(Dump(backend)), (std::vector<std::string>{"kept0", "kept1", "kept2"}));
    // This pause finds nothing to save and removes the file, so a later start cannot load events
    // that were already delivered.
    runtime->SetPaused(true);
    EXPECT_FALSE(TrackingFileExists());
}

TEST_F(TrackingManagerTest, ADamagedQueueFileGivesAnEmptyQueueAndOneErrorLine) {
    // The bytes of a valid queue file, from which two of the damaged ones below are made.
    std::string whole;
    {
        auto* t = Tracker(DeadBaseUrl());
        for (int i = 0; i < 20; ++i) t->SendEvent(Named("e", i), "v", "1");
        runtime->SetPaused(true);
        ASSERT_TRUE(Engine::ReadWholeFile(Quorbel::Utils::PersistentPath("tracking.bin"), whole));
    }
    // Three ways for a file to be bad. The first nests far deeper than real data, the second stops
    // in the middle of a record, and the third adds MAX_BYTES to a valid file, so it exceeds the
    // limit whatever the size of the valid part and is refused for its length, with a different
    // message.
    const std::tuple<const char*, std::string, const char*> cases[] = {
        {"arrays nested 200000 deep", std::string(200000, '\x81'), "tracking.bin: damaged record file"},
        {"cut short", whole.substr(0, whole.size() / 2), "tracking.bin: damaged record file"},
        {"longer than a record file may be", whole + std::string(Engine::RecordFile::MAX_BYTES, '\0'),
         "tracking.bin: longer than"},
    };
    for (const auto& [what, bytes, reason] : cases) {
        SCOPED_TRACE(what);
        Restart();
        // Written after Restart() and before Tracker(), so the new tracker is the one that reads
        // it. The stream is a temporary, destroyed at the end of the statement, which flushes and
        // closes the file before the load.
        std::ofstream(Quorbel::Utils::PersistentPath("tracking.bin"), std::ios::binary | std::ios::trunc)
            << bytes;
        // Capturing has to begin before the tracker loads the file, since that is when the error
        // line is written.
        Engine::Log::Capture log;
        auto* t = Tracker(DeadBaseUrl());
        EXPECT_EQ(t->QueueSize(), 0u);
        EXPECT_EQ(log.Count(reason, Engine::LogLevel::ERROR), 1);
        EXPECT_EQ(log.lines().size(), 1u);
        // A bad file must not leave the tracker unusable: a new event is queued as usual.
        t->SendEvent("after", "", "1");
        EXPECT_EQ(t->QueueSize(), 1u);
    }
}

TEST_F(TrackingManagerTest, BackendDownForAWholeSessionLosesNothing) {
    int port;
    {
        // Started just to learn a port. The process ends with this scope, so nothing answers there
        // during the first session, and the second session can start its backend on the same port.
        DevBackendProcess probe;
        port = probe.port();
    }
    {
        auto* t = Tracker("http://127.0.0.1:" + std::to_string(port) + "/");
        t->SetQBUID("u-5");
        // Twelve events over 3.6 seconds overlap with failing sends, so batches come back into the
        // queue while newer events are being added.
        for (int i = 0; i < 12; ++i) {
            t->SendEvent(Named("e", i));
            RunSeconds(0.3f);
        }
        RunSeconds(3);
        // Pause while a batch may be on its way: it is saved with the queue.
        runtime->SetPaused(true);
    }
    Restart();
    DevBackendProcess backend({}, port);
    auto* t = Tracker(backend.baseUrl());
    EXPECT_EQ(t->QueueSize(), 12u);
    t->SetQBUID("u-5");
    ASSERT_TRUE(RunUntil([&] { return !t->IsSendingEvent() && t->QueueSize() == 0; }));
    auto names = StoredNames(Dump(backend));
    // Failed batches went behind newer events, so the order of arrival is not the order of
    // recording. Both lists are sorted as text, where e10 comes before e2, and then compared.
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected;
    for (int i = 0; i < 12; ++i) expected.push_back(Named("e", i));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

TEST_F(TrackingManagerTest, BatchStillInFlightAtPauseIsSavedWithTheQueue) {
    {
        // The backend holds its answer for 20 seconds, so the batch is still open when the pause
        // comes a fifth of a second later.
        DevBackendProcess slow({"--fault", "tracking/event=hang", "--hang-ms", "20000"});
        auto* t = Tracker(slow.baseUrl());
        t->SetQBUID("u-8");
        for (int i = 0; i < 6; ++i) t->SendEvent(Named("e", i));
        EXPECT_EQ(t->QueueSize(), 1u);  // five are on their way
        RunSeconds(0.2f);
        runtime->SetPaused(true);
        EXPECT_TRUE(TrackingFileExists());
    }
    Restart();
    auto* t = Tracker(DeadBaseUrl());
    ASSERT_EQ(t->QueueSize(), 6u);
    // A batch interrupted by a pause is saved ahead of the waiting event, so the original order is
    // kept; a batch that failed goes behind instead.
    EXPECT_EQ(t->QueuedEvents().front().eventName, "e0");
    EXPECT_EQ(t->QueuedEvents().back().eventName, "e5");
}

TEST_F(TrackingManagerTest, OfflineKeepsEventsUntilTheResume) {
    DevBackendProcess backend;
    auto* t = Tracker(backend.baseUrl());
    t->SetQBUID("u-6");
    Engine::Phone::OverrideReachability(false);
    // Seven events would send a batch at once if the phone were online. Offline, neither the full
    // batch nor the end of the count-down, passed in the 12 seconds below, starts a send.
    for (int i = 0; i < 7; ++i) t->SendEvent(Named("e", i));
    RunSeconds(12);
    EXPECT_EQ(t->QueueSize(), 7u);
    EXPECT_FALSE(t->IsSendingEvent());
    Engine::Phone::OverrideReachability(true);
    runtime->SetPaused(true);
    runtime->SetPaused(false);
    ASSERT_TRUE(RunUntil([&] { return !t->IsSendingEvent() && t->QueueSize() == 0; }));
    EXPECT_EQ(Stored(backend), 7u);
}

TEST_F(TrackingManagerTest, SessionSurvivesAPauseOfSixtySecondsButNotSixtyOne) {
    double now = 1000;
    auto* t = Tracker(DeadBaseUrl());
    // Replaces the tracker's wall clock with a variable, so the length of a pause is set by
    // changing a number and no real time has to pass.
    t->wallClock = [&] { return now; };
    std::string first = t->SessionId();
    ASSERT_EQ(first.size(), 36u);
    runtime->SetPaused(true);
    // Exactly 60 seconds still belongs to the same session; the limit is inclusive.
    now += 60;
    runtime->SetPaused(false);
    EXPECT_EQ(t->SessionId(), first);
    runtime->SetPaused(true);
    now += 61;
    runtime->SetPaused(false);
    EXPECT_NE(t->SessionId(), first);
}

TEST_F(TrackingManagerTest, ImpressionsAreTriedThreeTimesThenDropped) {
    // One backend behaviour with the number of requests it should see and the number of
    // impressions it should keep. A 204 answer counts as a failure and is retried just like an
    // outright one.
    struct Case {
        std::vector<std::string> flags;
        int hits;
        size_t stored;
    } cases[] = {
        {{}, 1, 1},
        {{"--fault", "tracking/impression=status:204"}, 3, 0},
        {{"--fault", "tracking/impression=fail"}, 3, 0},
    };
    for (const auto& c : cases) {
        Restart();
        DevBackendProcess backend(c.flags);
        auto* t = Tracker(backend.baseUrl());
        TrackingImpressionEvent imp;
        imp.adUnitId = "unit-1";
        imp.revenue = 0.25;
        t->SendImpressionData(imp);
        // The backend answers in wall-clock time while the game clock runs free: wait on both.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Before the first request there may be no entry for the endpoint, so a missing one is
        // read as zero.
        while (Dump(backend)["hits"].value("tracking/impression", 0) < c.hits &&
               std::chrono::steady_clock::now() < deadline) {
            RunSeconds(0.2f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        RunSeconds(1);  // and no further attempt follows
        auto dump = Dump(backend);
        EXPECT_EQ(dump["hits"].value("tracking/impression", 0), c.hits);
        EXPECT_EQ(dump["impressions"].size(), c.stored);
    }
}

TEST_F(TrackingManagerTest, CrossPromotionEventsTravelTheirOwnQueue) {
    DevBackendProcess backend;
    auto* t = Tracker(backend.baseUrl());
    t->SetQBUID("u-7");
    // One event waits for the count-down like a small batch of ordinary events, but in a queue
    // with its own size.
    t->SendCrossPromoEvent("impression_cross_promo", "cmp-1");
    EXPECT_EQ(t->CrossPromoQueueSize(), 1u);
    EXPECT_EQ(t->QueueSize(), 0u);
    RunSeconds(10.5f);
    // The queue empties when the event leaves, before the backend has stored it, so the wait also
    // asks for the row.
    ASSERT_TRUE(
        RunUntil([&] { return t->CrossPromoQueueSize() == 0 && Stored(backend, "xpromo_events") == 1; }));
    EXPECT_EQ(Stored(backend, "events"), 0u);
}
