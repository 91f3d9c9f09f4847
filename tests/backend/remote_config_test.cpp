// The configuration chain against a real local backend: link, online file, proxy, saved copy, shipped
// default, and what a new build changes.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "backend/kit_fixture.h"
#include "backend/record_io.h"
#include "backend/remote_config.h"
#include "base/offline_data.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/record_file.h"

using Quorbel::GameConfig;
using Quorbel::OfflineData;
using Quorbel::SDK::RemoteConfig;
using TestSupport::DevBackendProcess;

namespace {
// Each source of a configuration carries its own identifier, so the cfgId that is delivered tells
// which step of the chain answered.
constexpr const char* ONLINE_ID = "local-backend-1";  // the backend's configuration file
constexpr const char* SHIPPED_ID = "localConfig";     // the shipped default
constexpr const char* SAVED_ID = "saved-copy";
}  // namespace

class RemoteConfigTest : public KitTest {
protected:
    // The saved file and the ConfigURL key belong together: the key tells which address the file
    // came from. A failed save leaves only this helper, with the key not yet written, and the
    // calling test goes on.
    void SaveCopy(const std::string& cfgId, const std::string& url) {
        GameConfig c;
        c.cfgId = cfgId;
        c.levelsData = {"Saved_1"};
        ASSERT_TRUE(Quorbel::SaveFile(c, "save.bin"));
        OfflineData::SetString("ConfigURL", url);
    }
    // Runs one load to its end; returns the delivered configurations.
    std::vector<GameConfig> Load(RemoteConfig& rc) {
        std::vector<GameConfig> got;
        host->StartCoroutine(rc.StartLoadingConfig(gameInfo, [&](GameConfig c) { got.push_back(c); }));
        // The callback writes into the local list, so the load has to end before this returns. A
        // load that never ends is reported here, and the caller's check of the list size stops the
        // test.
        EXPECT_TRUE(RunUntil([&] { return !rc.IsRequestingConfig(); }));
        return got;
    }
    // Reads the file again from disk, so it shows what was really stored and not what the loader
    // holds in memory.
    std::string SavedId() { return Quorbel::LoadFile<GameConfig>("save.bin").cfgId; }
};

TEST_F(RemoteConfigTest, FallBackOrderStepByStep) {
    // The real address contains the base address of a backend started later, for each case, so the
    // table uses this marker and the loop replaces it.
    const std::string link = "{link}";  // stands for the backend's configuration URL
    // After a failed step the build decides. If it is unchanged, the saved copy is delivered and
    // its URL stays; if it changed, the shipped default is delivered and the URL is emptied. An
    // answer that names no URL is not a failure: it gives the shipped default and still counts as
    // online. A saved URL equal to the link keeps the saved copy even after an update.
    struct Case {
        const char* name;
        std::vector<std::string> flags;
        bool savedCopy;
        std::string savedUrl;
        bool buildChanged;
        const char* expected;
        std::string urlAfter;  // "{link}", "" or the saved URL
        bool onlineAfter;
    } cases[] = {
        {"link, online file", {}, true, "", false, ONLINE_ID, link, true},
        {"link names the saved URL: no download", {}, true, link, false, SAVED_ID, link, true},
        {"saved URL is used even right after an update", {}, true, link, true, SAVED_ID, link, true},
        {"online file fails, proxy answers",
         {"--fault", "config=fail"},
         true,
         "",
         false,
         ONLINE_ID,
         link,
         true},
        {"file and proxy fail: saved copy",
         {"--fault", "config=fail", "--fault", "game/proxy=fail"},
         true,
         "old",
         false,
         SAVED_ID,
         "old",
         false},
        {"file and proxy fail after an update: shipped default",
         {"--fault", "config=fail", "--fault", "game/proxy=fail"},
         true,
         "old",
         true,
         SHIPPED_ID,
         "",
         false},
        {"online file is not JSON: saved copy",
         {"--fault", "config=malformed"},
         true,
         "old",
         false,
         SAVED_ID,
         "old",
         false},
        {"oversized replies everywhere: saved copy",
         {"--fault", "*=oversize"},
         true,
         "old",
         false,
         SAVED_ID,
         "old",
         false},
        {"link fails: saved copy", {"--fault", "rc/config=fail"}, true, "old", false, SAVED_ID, "old", false},
        {"link fails after an update: shipped default",
         {"--fault", "rc/config=fail"},
         true,
         "old",
         true,
         SHIPPED_ID,
         "",
         false},
        // An unreadable answer is a failure: the saved configuration stays, and a later check asks again.
        {"link reply not JSON: saved copy",
         {"--fault", "rc/config=malformed"},
         true,
         "old",
         false,
         SAVED_ID,
         "old",
         false},
        {"link reply empty: saved copy",
         {"--fault", "rc/config=empty"},
         true,
         "old",
         false,
         SAVED_ID,
         "old",
         false},
        {"link without URL: shipped default",
         {"--config-link", "none"},
         true,
         "old",
         false,
         SHIPPED_ID,
         "",
         true},
        {"link status 204: saved copy",
         {"--fault", "rc/config=status:204"},
         true,
         "old",
         false,
         SAVED_ID,
         "old",
         false},
        {"no saved copy: shipped default",
         {"--fault", "rc/config=fail"},
         false,
         "",
         false,
         SHIPPED_ID,
         "",
         false},
        {"token mismatch is a failure: saved copy",
         {"--token", "another-token"},
         true,
         "old",
         false,
         SAVED_ID,
         "old",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // The saved file and its URL would survive from the case before, and the case without a
        // saved copy has to start with neither.
        std::filesystem::remove(Quorbel::Utils::PersistentPath("save.bin"));
        OfflineData::ClearKey("ConfigURL");
        DevBackendProcess backend(c.flags);
        MakeGameInfo(backend.baseUrl());
        // Must equal the address the backend hands out, or the cases where the link names the
        // saved URL would download the file.
        const std::string linkUrl = backend.baseUrl() + "config/game_config.json";
        // "7" is stored for an unchanged build; "6" makes the load look like the first one after
        // an update.
        OfflineData::SetString("BUILD_NUMBER", c.buildChanged ? "6" : "7");
        // This has to follow the start of the backend, because the marker is replaced by an
        // address that includes its base address.
        if (c.savedCopy) SaveCopy(SAVED_ID, c.savedUrl == link ? linkUrl : c.savedUrl);

        RemoteConfig rc;
        auto got = Load(rc);
        // A single delivery is required even where several sources are tried one after another.
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].cfgId, c.expected);
        // Whatever was delivered is also what is saved.
        EXPECT_EQ(SavedId(), c.expected);
        EXPECT_EQ(OfflineData::GetString("ConfigURL"), c.urlAfter == link ? linkUrl : c.urlAfter);
        // This tells apart two cases that both deliver the shipped default: an answer without a
        // URL sets it, a failed request does not.
        EXPECT_EQ(rc.IsOnlineConfigLoaded(), c.onlineAfter);
    }
}

TEST_F(RemoteConfigTest, FirstStartOfflineDeliversAndSavesTheShippedDefault) {
    MakeGameInfo(DeadBaseUrl());
    RemoteConfig rc;
    auto got = Load(rc);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].cfgId, SHIPPED_ID);
    EXPECT_FALSE(got[0].levelsData.empty());
    EXPECT_EQ(SavedId(), SHIPPED_ID);
    // The fallback text "unset" would show an absent key, so this proves that an empty URL was
    // actually stored.
    EXPECT_EQ(OfflineData::GetString("ConfigURL", "unset"), "");
}

TEST_F(RemoteConfigTest, ARelativeAssetsFolderStillReadsTheShippedDefault) {
    // "--assets assets" from the repository: the streaming-asset path must not turn into file://assets/...
    std::filesystem::path before = std::filesystem::current_path();
    // The relative folder is resolved against the working directory, which therefore has to be the
    // source folder before the new runtime is built.
    std::filesystem::current_path(QUARTET_SOURCE_DIR);
    // The old runtime is destroyed before its replacement is constructed, so two never exist at
    // once; the services are then started again for the new one.
    runtime.reset();
    Engine::RuntimeOptions o;
    o.assetsPath = "assets";
    o.persistentDataPath = dataDir.string();
    runtime = std::make_unique<Engine::Runtime>(o);
    StartServices();
    MakeGameInfo(DeadBaseUrl());
    RemoteConfig rc;
    auto got = Load(rc);
    // The working directory belongs to the whole process. It is put back before the assertions,
    // since a failing one leaves the test at once.
    std::filesystem::current_path(before);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].cfgId, SHIPPED_ID);
    EXPECT_FALSE(got[0].levelsData.empty());
}

// A link that is not a web address counts as no link at all: the backend named nothing but the default.
TEST_F(RemoteConfigTest, ALinkThatIsNotAWebAddressIsNeverFetched) {
    // The file is a valid configuration, so if a link to it were followed, its identifier would be
    // delivered and give that away.
    auto local = dataDir / "local_config.json";
    std::ofstream(local) << R"({"cfgId":"from-a-local-file","levelsData":["Local_1"]})";
    // Each later link contains "http" somewhere other than the scheme: in the query, in a folder
    // name, or in the path of an ftp address. A search for the word would accept them; only the
    // scheme may decide, and upper case does not change that.
    const std::vector<std::string> links = {Engine::FileUrl(local.string()),
                                            "FILE://" + local.string() + "?http",
                                            "file:///http/.." + local.string(), "ftp://127.0.0.1/http"};
    for (const std::string& link : links) {
        SCOPED_TRACE(link);
        Restart();
        std::filesystem::remove(Quorbel::Utils::PersistentPath("save.bin"));
        DevBackendProcess backend({"--config-link", link});
        MakeGameInfo(backend.baseUrl());
        OfflineData::SetString("BUILD_NUMBER", "7");
        // A good saved copy and an unchanged build are in place, so a mere failure would deliver
        // "saved-copy". Getting the shipped default shows that the link was treated as absent.
        SaveCopy(SAVED_ID, "old");
        Engine::Log::Capture log;
        RemoteConfig rc;
        auto got = Load(rc);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].cfgId, SHIPPED_ID);
        EXPECT_EQ(SavedId(), SHIPPED_ID);
        EXPECT_EQ(OfflineData::GetString("ConfigURL"), "");
        EXPECT_EQ(log.Count("not http(s)", Engine::LogLevel::ERROR), 1);
    }
}

TEST_F(RemoteConfigTest, DamagedSavedCopyIsDeletedAndTheDefaultUsed) {
    MakeGameInfo(DeadBaseUrl());
    // The build is unchanged, so the saved copy is the one the loader tries before the default.
    OfflineData::SetString("BUILD_NUMBER", "7");
    SaveCopy(SAVED_ID, "");
    std::string whole;
    // The intact bytes are taken once, before the loop damages the file; two of the cases are
    // built from them.
    ASSERT_TRUE(Engine::ReadWholeFile(Quorbel::Utils::PersistentPath("save.bin"), whole));
    const std::pair<const char*, std::string> cases[] = {
        {"not a record file", "not a record file at all"},
        {"arrays nested 200000 deep", std::string(200000, '\x81')},
        {"cut short", whole.substr(0, whole.size() / 2)},
        {"longer than a record file may be", whole + std::string(Engine::RecordFile::MAX_BYTES, '\0')},
    };
    for (const auto& [what, damaged] : cases) {
        SCOPED_TRACE(what);
        {
            // The inner braces close the stream, so the bytes are on disk before the load begins.
            std::ofstream out(Quorbel::Utils::PersistentPath("save.bin"), std::ios::binary | std::ios::trunc);
            out << damaged;
        }
        Engine::Log::Capture log;
        RemoteConfig rc;
        auto got = Load(rc);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].cfgId, SHIPPED_ID);
        // The default has replaced the damaged file, so the next start finds a readable record.
        EXPECT_EQ(SavedId(), SHIPPED_ID);
        // Which of the three reasons is logged depends on the damage. Adding the counts demands
        // one error in total, so a second report of the same file would fail too.
        EXPECT_EQ(log.Count("save.bin: damaged record file", Engine::LogLevel::ERROR) +
                      log.Count("save.bin: not a record file", Engine::LogLevel::ERROR) +
                      log.Count("save.bin: longer than", Engine::LogLevel::ERROR),
                  1);
    }
}

TEST_F(RemoteConfigTest, NeverAnsweringBackendIsAbandonedAtTheTimeOut) {
    // The backend holds its answer for nine seconds, longer than the upper bound of 8.5 below, so
    // a load that ends in time cannot have waited for it.
    DevBackendProcess backend({"--fault", "rc/config=hang", "--hang-ms", "9000"});
    MakeGameInfo(backend.baseUrl());
    OfflineData::SetString("BUILD_NUMBER", "7");
    SaveCopy(SAVED_ID, "old");
    RemoteConfig rc;
    auto start = std::chrono::steady_clock::now();
    auto got = Load(rc);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].cfgId, SAVED_ID);
    // The lower bound shows that the loader did wait for an answer and did not give up at once.
    EXPECT_GE(seconds, 4.5);
    EXPECT_LT(seconds, 8.5);
}

TEST_F(RemoteConfigTest, FileWithOnlyAnIdentifierKeepsEveryOtherDefault) {
    auto dir = dataDir / "configs";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "game_config.json") << R"({"cfgId":"only-id"})";
    // The token has to match the one in the game info, since a mismatch counts as a failed load
    // and would lead to the shipped default.
    DevBackendProcess backend({"--config-dir", dir.string(), "--token", DevBackendProcess::token()});
    MakeGameInfo(backend.baseUrl());
    RemoteConfig rc;
    auto got = Load(rc);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].cfgId, "only-id");
    EXPECT_EQ(got[0].reviewLevel, 5);
    EXPECT_EQ(got[0].pushNotificationMinLevel, 15);
    EXPECT_EQ(got[0].adsFrequencyDef->Interstitial, 90);
    // The shipped default does name levels, so an empty list proves that absent keys take the
    // record's own defaults and are not filled in from the shipped file.
    EXPECT_TRUE(got[0].levelsData.empty());
}

TEST_F(RemoteConfigTest, CheckingAgainAfterAnOnlineLoadSendsNothing) {
    DevBackendProcess backend;
    MakeGameInfo(backend.baseUrl());
    RemoteConfig rc;
    ASSERT_EQ(Load(rc).size(), 1u);
    ASSERT_TRUE(rc.IsOnlineConfigLoaded());
    int calls = 0;
    host->StartCoroutine(rc.StartCheckingNewConfig(gameInfo, [&](GameConfig) { ++calls; }));
    // The check is over as soon as the coroutine starts, before a frame has run; the second that
    // follows would reveal a late callback.
    EXPECT_FALSE(rc.IsRequestingConfig());
    RunSeconds(1);
    EXPECT_EQ(calls, 0);

    // A second load while one runs ends at once without its callback.
    RemoteConfig other;
    int first = 0, second = 0;
    host->StartCoroutine(other.StartLoadingConfig(gameInfo, [&](GameConfig) { ++first; }));
    // Started before a frame runs, so it meets the first load still in progress. It must neither
    // call back nor clear the busy state, which the wait below relies on.
    host->StartCoroutine(other.StartLoadingConfig(gameInfo, [&](GameConfig) { ++second; }));
    ASSERT_TRUE(RunUntil([&] { return !other.IsRequestingConfig(); }));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}
