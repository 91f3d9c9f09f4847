// Cross-promotion against the local backend: installed games skipped, cache files by index, rotation,
// default promotion, store pages, and the sprite-sheet cells of the button.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <filesystem>
#include <fstream>
#include <set>

#include "backend/cross_promo.h"
#include "backend/kit_fixture.h"
#include "backend/tracking_manager.h"
#include "base/offline_data.h"
#include "platform/net/web_request.h"
#include "platform/ui/graphic.h"
#include "platform/ui/raw_image.h"

using Quorbel::CrossPromo;
using Quorbel::CrossPromoButton;
using TestSupport::DevBackendProcess;

class CrossPromoTest : public KitTest {
protected:
    CrossPromo* MakePromo() {
        auto* promo = Engine::GameObject::Create("CrossPromo")->AddComponent<CrossPromo>();
        promo->IsEnableCP = true;
        return promo;
    }
    CrossPromoButton* MakeButton() {
        return Engine::GameObject::Create("Button")->AddComponent<CrossPromoButton>();
    }
    void Fetch(CrossPromo* promo) {
        promo->CheckCrossPromoLink(gameInfo);
        ASSERT_TRUE(RunUntil([&] { return !promo->IsFetching(); }));
    }
    void Installed(std::vector<std::string> apps) {
        auto phone = Engine::Phone::Settings();
        phone.installedApps = std::move(apps);
        Engine::Phone::Configure(phone);
    }
    // A configuration folder whose promotion list is `promo` (with {base} for the server's address).
    std::string ConfigDir(const std::string& promo) {
        auto dir = dataDir / "promo-config";
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "promo.json") << promo;
        return dir.string();
    }
    static std::string Game(const std::string& id, const std::string& image,
                            const std::string& res = "128x128") {
        return R"({"imageLink":")" + image + R"(","clickedLink":"{base}promo/click?campaign=)" + id +
               R"(","name":"Game )" + id + R"(","impressionLink":"{base}promo/impression?campaign=)" + id +
               R"(","campaignId":")" + id + R"(","bundleId":"com.quorbel.)" + id +
               R"(","appId":"","resolution":")" + res + R"("})";
    }
};

TEST_F(CrossPromoTest, InstalledGameSkippedAndCacheFilesNamedByIndex) {
    Installed({"com.quorbel.ropegarden"});  // the second of the three promoted games
    DevBackendProcess backend;
    MakeGameInfo(backend.baseUrl());
    auto* promo = MakePromo();
    Fetch(promo);
    ASSERT_EQ(promo->Rotation().size(), 2u);
    EXPECT_EQ(promo->Rotation()[0].response.bundleId, "com.quorbel.blockharbor");
    EXPECT_EQ(promo->Rotation()[1].response.bundleId, "com.quorbel.tinylighthouse");
    auto dir = dataDir / "CrossPromoData";
    EXPECT_TRUE(std::filesystem::exists(dir / "data.bin"));
    EXPECT_TRUE(std::filesystem::exists(dir / "data1.bin"));
    EXPECT_FALSE(std::filesystem::exists(dir / "data2.bin"));
    // Only the first entry's image is loaded after the fetch.
    EXPECT_TRUE(promo->HasTexture(0));
    EXPECT_FALSE(promo->HasTexture(1));
    EXPECT_FALSE(Quorbel::OfflineData::GetString("promo_save_v2").empty());
}

TEST_F(CrossPromoTest, ButtonRotatesThroughTheEntriesAndRecordsImpressions) {
    DevBackendProcess backend;
    MakeGameInfo(backend.baseUrl());
    auto* tracker = Quorbel::SDK::TrackingManager::Instance();
    tracker->Initialize(gameInfo);
    auto* promo = MakePromo();
    Fetch(promo);
    ASSERT_EQ(promo->Rotation().size(), 3u);
    auto* button = MakeButton();
    std::vector<int> shown;
    for (int i = 0; i < 4; ++i) {
        promo->UpdateButton(*button);
        shown.push_back(button->index());
        int held = 0;
        for (const auto& e : promo->Rotation()) held += e.texture ? 1 : 0;
        EXPECT_LE(held, 2);  // the one on screen and the next
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_EQ(button->gameName(), "Block Harbor");
    EXPECT_EQ(tracker->CrossPromoQueueSize(), 4u);

    // The tap records a click and opens the store page with the campaign as referrer.
    button->OnButtonPressed();
    ASSERT_FALSE(Engine::Phone::ToastHistory().empty());
    EXPECT_NE(Engine::Phone::ToastHistory().back().find("com.quorbel.blockharbor"), std::string::npos);
    nlohmann::json hits;
    // The backend answers in wall-clock time while the game clock runs free: wait on both.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (hits.size() < 5 && std::chrono::steady_clock::now() < deadline) {
        RunSeconds(0.1f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        hits = Dump(backend)["campaign_hits"];
    }
    ASSERT_EQ(hits.size(), 5u);
    // The pings travel on their own connections, so they may arrive in any order.
    std::multiset<std::string> got;
    for (const auto& h : hits)
        got.insert(h["kind"].get<std::string>() + ":" + h["campaign"].get<std::string>());
    EXPECT_EQ(got, (std::multiset<std::string>{"impression:cmp-101", "impression:cmp-102",
                                               "impression:cmp-103", "impression:cmp-101", "click:cmp-101"}));
    // Disabled: the button hides.
    promo->IsEnableCP = false;
    promo->UpdateButton(*button);
    EXPECT_FALSE(button->hasContent());
}

TEST_F(CrossPromoTest, EntriesWithoutImagesAreSkipped) {
    // A picture on this machine, named by a file:// link from the network: never read.
    std::string local = std::string(QUARTET_SOURCE_DIR) + "/assets/StreamingAssets/cp_def_img.bin";
    std::string list = "[" + Game("a", "{base}promo/image/none.png") + "," + Game("b", "") + "," +
                       Game("c", "{base}promo/image/3.png", "128x64") + "," +
                       Game("d", Engine::FileUrl(local)) + "]";
    DevBackendProcess backend({"--config-dir", ConfigDir(list)});
    MakeGameInfo(backend.baseUrl());
    auto* promo = MakePromo();
    Fetch(promo);
    ASSERT_EQ(promo->Rotation().size(), 4u);
    EXPECT_FALSE(std::filesystem::exists(dataDir / "CrossPromoData" / "data.bin"));   // the failed download
    EXPECT_FALSE(std::filesystem::exists(dataDir / "CrossPromoData" / "data3.bin"));  // the refused one
    auto* button = MakeButton();
    for (int i = 0; i < 4; ++i) {
        promo->UpdateButton(*button);
        EXPECT_EQ(button->index(), 2);
    }
    // A 512 x 256 sheet of 128-pixel cells: 4 columns, 2 rows.
    EXPECT_EQ(promo->GetGridSize(2), (Engine::Vec2{4, 2}));
    EXPECT_EQ(button->columns(), 4);
    EXPECT_EQ(button->rows(), 2);
}

TEST_F(CrossPromoTest, DefaultPromotionStandsInAndItsTapRecordsNoClick) {
    DevBackendProcess backend({"--fault", "player/promo/fetch/v2=malformed"});
    MakeGameInfo(backend.baseUrl());
    auto* tracker = Quorbel::SDK::TrackingManager::Instance();
    auto* promo = MakePromo();
    host->StartCoroutine(promo->LoadDefaultData());
    ASSERT_TRUE(RunUntil([&] { return promo->HasDefaultCrossPromo(); }, 600));
    Quorbel::OfflineData::SetString("promo_save_v2", "[]");
    Fetch(promo);
    EXPECT_FALSE(promo->HasCrossPromo());
    EXPECT_TRUE(
        Quorbel::OfflineData::GetString("promo_save_v2").empty());  // an unreadable reply is forgotten
    auto* button = MakeButton();
    promo->UpdateButton(*button);
    EXPECT_EQ(button->index(), -1);
    EXPECT_EQ(button->gameName(), "Puzzle Quartet Plus");
    button->OnButtonPressed();
    EXPECT_EQ(tracker->CrossPromoQueueSize(), 0u);
    ASSERT_FALSE(Engine::Phone::ToastHistory().empty());
    EXPECT_NE(Engine::Phone::ToastHistory().back().find("com.quorbel.puzzlequartetplus"), std::string::npos);
}

TEST_F(CrossPromoTest, FailedFetchUsesTheLastGoodList) {
    auto* promo = MakePromo();
    {
        DevBackendProcess backend;
        MakeGameInfo(backend.baseUrl());
        Fetch(promo);
        ASSERT_EQ(promo->Rotation().size(), 3u);
    }
    DevBackendProcess down({"--fault", "player/promo/fetch/v2=fail"});
    MakeGameInfo(down.baseUrl());
    Fetch(promo);
    ASSERT_EQ(promo->Rotation().size(), 3u);
    EXPECT_EQ(promo->Rotation()[2].response.campaignId, "cmp-103");
}

TEST(CrossPromoButtonCells, CellsRunLeftToRightFromTheTopRow) {
    struct Case {
        int f, rows, cols;
        Quorbel::TextureST st;
    } cases[] = {
        {0, 2, 4, {0.25f, 0.5f, 0.0f, 0.5f}},
        {5, 2, 4, {0.25f, 0.5f, 0.25f, 0.0f}},
        {3, 2, 4, {0.25f, 0.5f, 0.75f, 0.5f}},
        {0, 0, 4, {1, 1, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(CrossPromoButton::CellST(c.f, c.rows, c.cols), c.st) << c.f;
}

TEST_F(CrossPromoTest, ALongFrameAdvancesSeveralCells) {
    DevBackendProcess backend;
    MakeGameInfo(backend.baseUrl());
    auto* promo = MakePromo();
    Fetch(promo);
    auto* button = MakeButton();
    auto* raw = button->gameObject().AddComponent<Engine::RawImage>();
    button->image = raw;
    promo->UpdateButton(*button);
    ASSERT_EQ(button->frame(), 0);
    EXPECT_EQ(raw->texture.width(), 512);
    // Frames are cut to the engine's maximum delta (0.1 s), so the long frames stay under it: 0.09 s moves
    // one cell (0.04 s left over), and 0.07 s more moves two at once.
    runtime->Step(0.09f);
    EXPECT_EQ(button->frame(), 1);
    runtime->Step(0.07f);
    EXPECT_EQ(button->frame(), 3);
    // The image shows cell 3 of the 4 x 2 sheet: the last column of the top row.
    EXPECT_EQ(raw->uvRect, Engine::Rect(0.75f, 0.5f, 0.25f, 0.5f));
    button->Hide();
    EXPECT_FALSE(raw->texture);
}
