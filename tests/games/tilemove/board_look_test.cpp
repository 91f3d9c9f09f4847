// The first tile-move level as a player sees it, rendered offscreen: a lit tile's rails stand at least
// 3 : 1 against its floor, a dim tile's too, and a lit floor 3 : 1 against a dim one (so the two read apart
// in greyscale), with the board's own colours and with every block skin of the shop; and at the win the
// runner and the goal stand side by side.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "app/level_host.h"
#include "base/offline_data.h"
#include "economy/shop_info.h"
#include "games/tilemove/block_item.h"
#include "games/tilemove/game.h"
#include "games/tilemove/start_block.h"
#include "games/tilemove/tile_skin.h"
#include "platform/engine/engine.h"
#include "platform/render/backend.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"

namespace fs = std::filesystem;
using Quorbel::OfflineData;

namespace {

struct Look {
    float litRails = 0, dimRails = 0, litDim = 0;
    bool found = false;
};

// The picture's colour around a world point (a 3 × 3 average).
Engine::Color Sample(const Engine::Gfx::Image& img, Engine::Camera& cam, Engine::Vec3 world) {
    Engine::Vec3 s = cam.WorldToScreenPoint(world);
    int cx = static_cast<int>(s.x), cy = img.height() - 1 - static_cast<int>(s.y);
    float r = 0, g = 0, b = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            uint32_t p = img.StraightAt(std::clamp(cx + dx, 0, img.width() - 1),
                                        std::clamp(cy + dy, 0, img.height() - 1));
            r += Engine::Gfx::ChannelR(p), g += Engine::Gfx::ChannelG(p), b += Engine::Gfx::ChannelB(p);
        }
    return {r / 9 / 255, g / 9 / 255, b / 9 / 255};
}

// Renders the level's first frames with the block skin `skin` and measures a lit and a dim tile.
Look Measure(const std::string& level, int skin) {
    Look out;
    Engine::RuntimeOptions ro;
    ro.assetsPath = std::string(QUARTET_SOURCE_DIR) + "/assets";
    ro.persistentDataPath =
        (fs::temp_directory_path() / ("quartet-tilelook-" + std::to_string(::getpid()))).string();
    {
        Engine::Runtime runtime(ro);
        Engine::RenderSystem render(Engine::Gfx::CreateOffscreenBackend(540, 960));
        Engine::Screen::SetSize(540, 960);
        Quartet::LevelHost host;
        std::string error;
        OfflineData::SetInt(ShopInfo::CURRENT_BLOCK, skin);
        if (Engine::SceneManager::LoadScene("Boot") && host.Begin(level, &error))
            if (auto* game = dynamic_cast<TileMoveGame::Game*>(host.controller())) {
                runtime.StepFrames(3);
                const Engine::Gfx::Image& img = render.backend().lastFrame();
                Engine::Camera* cam =
                    game->mainCamera ? game->mainCamera->GetComponent<Engine::Camera>() : nullptr;
                TileMoveGame::BlockItem *lit = nullptr, *dim = nullptr;
                for (const auto& t : game->Tiles())
                    if (t && t->RaycastDir != 0) (t->IsActive() ? lit : dim) = t.get();
                if (cam && lit && dim) {
                    // The hub at the tile's centre is rail; a spot between the hub, the arms and the walls,
                    // toward the far side (the near wall would hide it in the tilted view), is floor.
                    auto rail = [&](TileMoveGame::BlockItem* t) {
                        return Sample(img, *cam, t->DefaultPosition() + Engine::Vec3{0, 0.03f, 0});
                    };
                    auto floor = [&](TileMoveGame::BlockItem* t) {
                        return Sample(img, *cam, t->DefaultPosition() + Engine::Vec3{-0.24f, 0, 0.2f});
                    };
                    out.litRails = TileMoveGame::Contrast(rail(lit), floor(lit));
                    out.dimRails = TileMoveGame::Contrast(rail(dim), floor(dim));
                    out.litDim = TileMoveGame::Contrast(floor(lit), floor(dim));
                    out.found = true;
                }
            }
        OfflineData::SetInt(ShopInfo::CURRENT_BLOCK, 0);
        runtime.DestroyAll();
    }
    fs::remove_all(ro.persistentDataPath);
    return out;
}

}  // namespace

TEST(TileBoardLook, LitAndDimTilesStandApartWithEverySkin) {
    size_t skins = 1;
    {
        Engine::RuntimeOptions ro;
        ro.assetsPath = std::string(QUARTET_SOURCE_DIR) + "/assets";
        ro.persistentDataPath =
            (fs::temp_directory_path() / ("quartet-tilelook-n" + std::to_string(::getpid()))).string();
        Engine::Runtime runtime(ro);
        if (const ShopInfo* shop = ShopInfo::Shared()) skins = shop->ShopBlockList.size();
        runtime.DestroyAll();
        fs::remove_all(ro.persistentDataPath);
    }
    ASSERT_GE(skins, 2u);
    for (size_t skin = 0; skin < skins; ++skin) {
        SCOPED_TRACE(testing::Message() << "block skin " << skin);
        Look l = Measure("TileMove_1", static_cast<int>(skin));
        ASSERT_TRUE(l.found) << "no lit and dim tile with rails on the board";
        EXPECT_GE(l.litRails, 3.0f);
        EXPECT_GE(l.dimRails, 3.0f);
        EXPECT_GE(l.litDim, 3.0f);
    }
}

TEST(TileBoardLook, EverySkinsPaletteKeepsItsContrasts) {
    // Skins a catalogue might hold, light and dark: the palette nudges its shades apart whatever comes.
    const Engine::Color tones[] = {Engine::Color::Hex(0xFFFFFF), Engine::Color::Hex(0x000000),
                                   Engine::Color::Hex(0x808080), Engine::Color::Hex(0xFFEB3B),
                                   Engine::Color::Hex(0x1A237E), Engine::Color::Hex(0x81D4FA)};
    for (const auto& main : tones)
        for (const auto& shadow : tones) {
            TileMoveGame::TilePalette p = TileMoveGame::PaletteFor(main, shadow);
            EXPECT_GE(TileMoveGame::Contrast(p.wallLit, p.floorLit), 3.0f);
            EXPECT_GE(TileMoveGame::Contrast(p.wallDim, p.floorDim), 3.0f);
            EXPECT_GE(TileMoveGame::Contrast(p.floorLit, p.floorDim), 3.0f);
        }
}

TEST(TileBoardLook, AtTheWinTheTwoStandSideBySide) {
    // The first level's goal stands beyond the board's far side: the runner arrives from the near side, and
    // the two step apart across the picture, so that neither hides the other (nor a heart a face).
    Engine::RuntimeOptions ro;
    ro.assetsPath = std::string(QUARTET_SOURCE_DIR) + "/assets";
    ro.persistentDataPath =
        (fs::temp_directory_path() / ("quartet-tilepose-" + std::to_string(::getpid()))).string();
    {
        Engine::Runtime runtime(ro);
        Engine::RenderSystem render(Engine::Gfx::CreateNullBackend());
        Engine::Screen::SetSize(540, 960);
        Quartet::LevelHost host;
        std::string error;
        ASSERT_TRUE(Engine::SceneManager::LoadScene("Boot") && host.Begin("TileMove_1", &error)) << error;
        auto* game = dynamic_cast<TileMoveGame::Game*>(host.controller());
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(game->endBlock->raycastDir == TileMoveGame::DIRECTION::BOTTOM)
            << "the goal is no longer beyond";
        ASSERT_TRUE(host.PlayScript(
            std::string(QUARTET_SOURCE_DIR) + "/assets/Levels/TileMove_1.solution.json", &error));
        host.RunToEnd(30);
        ASSERT_TRUE(host.Won());
        runtime.StepSeconds(0.5f);
        Engine::Camera* cam = game->mainCamera->GetComponent<Engine::Camera>();
        const float runner = cam->WorldToScreenPoint(game->startBlock->display->position()).x;
        const float girl = cam->WorldToScreenPoint(game->endBlock->display->position()).x;
        // Apart by more than half a tile's width on the screen.
        const float tile = cam->WorldToScreenPoint({1, 0, 0}).x - cam->WorldToScreenPoint({0, 0, 0}).x;
        EXPECT_GT(std::abs(girl - runner), 0.5f * tile);
        runtime.DestroyAll();
    }
    fs::remove_all(ro.persistentDataPath);
}
