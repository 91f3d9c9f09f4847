// The shipped GameInfo, the --backend override, and the streaming-asset reads.

#include <gtest/gtest.h>

#include "backend/game_info.h"
#include "backend/kit_fixture.h"
#include "backend/kit_setup.h"
#include "backend/streaming_assets.h"

class KitSetupTest : public KitTest {};

// The shipped build names no backend, so it plays offline whatever the network; --backend names one and
// brings the network back.
TEST_F(KitSetupTest, ShippedGameInfoNamesNoBackendAndTheFlagNamesOne) {
    // Clears a forced reachability value, so the later IsInternetReachable checks see what the
    // configuration sets.
    Engine::Phone::ClearReachabilityOverride();
    // The pointer is kept across later calls: the check after the second call reads the new
    // address through it, so configuring again must update the same object.
    auto* info = Quorbel::ConfigureBackendKit({});
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->BaseUrl(), "");
    EXPECT_EQ(info->quorbelToken, TestSupport::DevBackendProcess::token());
    EXPECT_EQ(Engine::Phone::PackageIdentifier(), info->bundleId);
    EXPECT_EQ(info->attributionAPIKey.size(), 32u);
    EXPECT_TRUE(Engine::Phone::Settings().offline);
    EXPECT_FALSE(Engine::Phone::IsInternetReachable());
    EXPECT_TRUE(Engine::WebRequest::NetworkOff());

    // The address is given without a trailing slash and read back with one, so request paths can
    // be appended directly.
    Quorbel::ConfigureBackendKit({false, "http://127.0.0.1:5000", true});
    EXPECT_EQ(info->BaseUrl(), "http://127.0.0.1:5000/");
    EXPECT_FALSE(Engine::Phone::Settings().offline);
    EXPECT_FALSE(Engine::WebRequest::NetworkOff());

    // The first member wins over a named backend: the kit stays offline although an address is
    // given.
    Quorbel::ConfigureBackendKit({true, "http://127.0.0.1:5000", true});
    EXPECT_TRUE(Engine::Phone::Settings().offline);
    EXPECT_FALSE(Engine::Phone::IsInternetReachable());
    // Offline, a request fails at once without connecting; a file:// one still reads.
    auto web = Engine::WebRequest::Get("http://127.0.0.1:5000/rc/config");
    // No frame is run between sending and the checks, so the failure has to be set inside Send
    // itself.
    web->Send();
    EXPECT_TRUE(web->isDone());
    EXPECT_TRUE(web->isNetworkError());
    // The switch is static and would outlast this test, cutting later ones off from their backend.
    Engine::WebRequest::SetNetworkOff(false);
}

TEST_F(KitSetupTest, StreamingAssetReads) {
    // The marker separates a callback that has not run from one that delivered an empty text,
    // which is the expected result for the absent file.
    std::string text = "unset";
    host->StartCoroutine(Quorbel::StreamingAssets::GetStreamingAssetText(
        "cp_def.bin", [&](const std::string& t) { text = t; }));
    std::string missing = "unset";
    host->StartCoroutine(Quorbel::StreamingAssets::GetStreamingAssetText(
        "no/such.file", [&](const std::string& t) { missing = t; }));
    bool textureCalled = false;
    host->StartCoroutine(
        Quorbel::StreamingAssets::GetTextureFromURL(Quorbel::StreamingAssets::FullPath("cp_def.bin"),
                                                    [&](const Engine::ImageData&) { textureCalled = true; }));
    int width = 0;
    host->StartCoroutine(
        Quorbel::StreamingAssets::GetTextureFromURL(Quorbel::StreamingAssets::FullPath("cp_def_img.bin"),
                                                    [&](const Engine::ImageData& i) { width = i.width; }));
    ASSERT_TRUE(RunUntil([&] { return text != "unset" && missing != "unset" && width > 0; }, 600));
    EXPECT_NE(text.find("\"bundleId\""), std::string::npos);
    EXPECT_EQ(missing, "");
    // A callback that should not come cannot be waited for, so a few more frames give a late one
    // its chance.
    Step(5);
    EXPECT_FALSE(textureCalled);  // a text file is not a picture
}
