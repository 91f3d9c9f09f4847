// The shipped GameInfo, the --backend override, and the streaming-asset reads.

#include <gtest/gtest.h>

#include "backend/game_info.h"
#include "backend/kit_fixture.h"
#include "backend/kit_setup.h"
#include "backend/streaming_assets.h"

// Applies the kit setup twice and checks that the second call changes the GameInfo returned by the
// first, then starts four streaming-asset reads together on host. The reads report through
// callbacks, so start values and a few extra frames tell a missing call from an empty result.
class KitSetupTest : public KitTest {};

TEST_F(KitSetupTest, ShippedGameInfoPointsAtTheLocalBackendAndTheFlagOverridesIt) {
    auto* info = Quorbel::ConfigureBackendKit({});
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->BaseUrl(), "http://127.0.0.1:18461/");
    EXPECT_EQ(info->quorbelToken, TestSupport::DevBackendProcess::token());
    EXPECT_EQ(Engine::Phone::PackageIdentifier(), info->bundleId);
    EXPECT_EQ(info->attributionAPIKey.size(), 32u);

    // The address is passed without a trailing slash, and BaseUrl returns it with one.
    Quorbel::ConfigureBackendKit({true, "http://127.0.0.1:5000", true});
    EXPECT_EQ(info->BaseUrl(), "http://127.0.0.1:5000/");
    // StartServices forces the network to count as reachable; until that is cleared, the effect of
    // the setup call stays hidden.
    Engine::Phone::ClearReachabilityOverride();
    EXPECT_FALSE(Engine::Phone::IsInternetReachable());
}

TEST_F(KitSetupTest, StreamingAssetReads) {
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
    // The text file read as a texture is left out of this condition because its callback is
    // expected not to run.
    ASSERT_TRUE(RunUntil([&] { return text != "unset" && missing != "unset" && width > 0; }, 600));
    EXPECT_NE(text.find("\"bundleId\""), std::string::npos);
    EXPECT_EQ(missing, "");
    Step(5);
    EXPECT_FALSE(textureCalled);  // a text file is not a picture
}
