// Device identity and the user-identifier flow against a real local backend.

#include <gtest/gtest.h>

#include "backend/device_info.h"
#include "backend/kit_fixture.h"
#include "base/offline_data.h"

using Quorbel::SDK::DeviceInfo;
using TestSupport::DevBackendProcess;

// Feeds the parser literal replies, with no engine or backend running. The key is accepted as
// "qbUid" or "QBUID", spaces around it are tolerated, and a value is taken only up to a colon, so
// "a:b" gives "a". An empty reply or a missing key gives "" rather than an error.
TEST(DeviceInfoReply, ReplyFormsGiveTheIdentifierOrNothing) {
    struct Case {
        const char* reply;
        const char* expected;
    } cases[] = {
        {R"({"qbUid":"abc"})", "abc"},
        {R"({"QBUID":"abc"})", "abc"},
        {R"({ "qbUid" : "u-42" })", "u-42"},
        {R"({})", ""},
        {R"({"message":"abc"})", ""},
        {R"({"qbUid":"a:b"})", "a"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(DeviceInfo::ParseQBUIDReply(c.reply), c.expected) << c.reply;
    // A key with no value after it throws, unlike a reply where the key is absent.
    EXPECT_THROW(DeviceInfo::ParseQBUIDReply(R"({"qbUid"})"), std::runtime_error);
}

class DeviceInfoTest : public KitTest {
protected:
    // Init, then wait for the advertising identifier.
    void InitDevice(DeviceInfo& device) {
        bool ready = false;
        device.Init([&] { ready = true; });
        // A fatal assertion leaves only this helper, so the calling test carries on after a
        // failure here.
        ASSERT_TRUE(RunUntil([&] { return ready; }));
    }
};

TEST_F(DeviceInfoTest, InitCollectsIdentityOnceAndOnlyTheFirstCallbackRuns) {
    DeviceInfo device;
    int first = 0, second = 0;
    device.Init([&] { ++first; });
    device.Init([&] { ++second; });
    ASSERT_TRUE(RunUntil([&] { return first > 0; }));
    // Steps on after the first callback so that a late second one would have time to show up;
    // checked at once, the zero below would prove little.
    Step(10);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(device.Platform(), "Android");
    EXPECT_FALSE(device.DeviceModel().empty());
    EXPECT_FALSE(device.OsVersion().empty());
    EXPECT_NE(device.AdvertisingID(), "UNKNOW");
    EXPECT_EQ(device.LimitedAdTrackingInteger(), 0);
}

TEST_F(DeviceInfoTest, BackendIssuesAndRemembersAnIdentifier) {
    DevBackendProcess backend;
    MakeGameInfo(backend.baseUrl());
    DeviceInfo device;
    InitDevice(device);
    // The sentinel tells "callback not run yet" from a callback that delivered an empty
    // identifier.
    std::string got = "unset";
    host->StartCoroutine(device.RequestingQBUID(gameInfo, [&](const std::string& id) { got = id; }));
    // No frame has run since the start, so the request has to be marked as in flight by
    // StartCoroutine itself; the second request below depends on that.
    ASSERT_TRUE(device.IsRequestingQBUID());
    // A second request without force while the first is in flight ends at once, never calling back.
    bool secondCalled = false;
    host->StartCoroutine(device.RequestingQBUID(gameInfo, [&](const std::string&) { secondCalled = true; }));
    ASSERT_TRUE(RunUntil([&] { return got != "unset"; }));
    EXPECT_FALSE(got.empty());
    EXPECT_EQ(device.QBUID(), got);
    EXPECT_EQ(Quorbel::OfflineData::GetString("QBUID"), got);
    EXPECT_FALSE(device.IsRequestingQBUID());
    EXPECT_FALSE(secondCalled);

    // The same device asking again gets the same identifier back.
    std::string again;
    host->StartCoroutine(device.RequestingQBUID(gameInfo, [&](const std::string& id) { again = id; }));
    ASSERT_TRUE(RunUntil([&] { return !again.empty(); }));
    EXPECT_EQ(again, got);
}

// Offline data is shared by the three cases while backend and device are new for each, so every
// failure must leave "stored-1" in place for the next. An empty token selects the fixture's
// default one, which means only the first case fails on the token.
TEST_F(DeviceInfoTest, FailuresKeepTheStoredIdentifier) {
    Quorbel::OfflineData::SetString("QBUID", "stored-1");
    struct Case {
        const char* name;
        std::vector<std::string> flags;
        std::string token;
    } cases[] = {
        {"token mismatch", {}, "wrong-token"},
        {"server error", {"--fault", "player/auth=fail"}, ""},
        {"status 204", {"--fault", "player/auth=status:204"}, ""},
    };
    for (const auto& c : cases) {
        DevBackendProcess backend(c.flags);
        MakeGameInfo(backend.baseUrl(), c.token);
        DeviceInfo device;
        InitDevice(device);
        ASSERT_EQ(device.QBUID(), "stored-1");
        std::string got = "unset";
        host->StartCoroutine(device.RequestingQBUID(gameInfo, [&](const std::string& id) { got = id; }));
        ASSERT_TRUE(RunUntil([&] { return got != "unset"; })) << c.name;
        EXPECT_EQ(got, "stored-1") << c.name;
        EXPECT_EQ(Quorbel::OfflineData::GetString("QBUID"), "stored-1") << c.name;
    }
}

// Here the callback gets "" instead of the stored identifier, as it would after a refused or
// failed request, yet the offline copy stays "stored-2".
TEST_F(DeviceInfoTest, MalformedReplyClearsTheIdentifierForTheRunOnly) {
    Quorbel::OfflineData::SetString("QBUID", "stored-2");
    DevBackendProcess backend({"--fault", "player/auth=malformed"});
    MakeGameInfo(backend.baseUrl());
    DeviceInfo device;
    InitDevice(device);
    std::string got = "unset";
    host->StartCoroutine(device.RequestingQBUID(gameInfo, [&](const std::string& id) { got = id; }));
    ASSERT_TRUE(RunUntil([&] { return got != "unset"; }));
    EXPECT_EQ(got, "");
    EXPECT_EQ(Quorbel::OfflineData::GetString("QBUID"), "stored-2");
}

TEST_F(DeviceInfoTest, LimitedAdTrackingSendsAnEmptyAdvertisingId) {
    // Starts from the current settings so that the fixture's data path and headless mode survive,
    // and configures them before Init collects the identity.
    auto phone = Engine::Phone::Settings();
    phone.trackingEnabled = false;
    Engine::Phone::Configure(phone);
    DevBackendProcess backend;
    MakeGameInfo(backend.baseUrl());
    DeviceInfo device;
    InitDevice(device);
    EXPECT_EQ(device.LimitedAdTrackingInteger(), 1);
    bool done = false;
    host->StartCoroutine(device.RequestingQBUID(gameInfo, [&](const std::string&) { done = true; }));
    ASSERT_TRUE(RunUntil([&] { return done; }));
    EXPECT_EQ(device.AdvertisingID(), "");
}

TEST_F(DeviceInfoTest, CountryIsCachedOnceKnown) {
    ::setenv("LC_ALL", "de_AT.UTF-8", 1);
    DeviceInfo device;
    // The region comes from the locale: "de_AT.UTF-8" gives "AT". After the switch to
    // "fr_FR.UTF-8" a fresh lookup would no longer give "AT", so the second check proves the
    // cache.
    EXPECT_EQ(device.Country(), "AT");
    ::setenv("LC_ALL", "fr_FR.UTF-8", 1);
    EXPECT_EQ(device.Country(), "AT");
    ::unsetenv("LC_ALL");
}
