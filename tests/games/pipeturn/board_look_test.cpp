// What a player must read on a pipe-turn board, checked on real pictures and real taps: the ice flow keeps
// a dark rim against the white steel, the end badge stands beside the board, a bolted piece shakes and
// clanks when tapped; and on the first water-pipe level the tubes keep their ink edge against the wall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/level_check.h"
#include "app/level_host.h"
#include "audio/sound_system.h"
#include "games/pipeturn/game.h"
#include "games/shipped_levels.h"
#include "pipe_fixture.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/render/backend.h"
#include "platform/render/image.h"
#include "platform/render/pixel.h"
#include "platform/render/render_system.h"

namespace {

using Engine::Gfx::Image;

struct Rgb {
    int r, g, b;
};
Rgb At(const Image& im, int x, int y) {
    uint32_t p = im.StraightAt(x, y);
    return {static_cast<int>(Engine::Gfx::ChannelR(p)), static_cast<int>(Engine::Gfx::ChannelG(p)),
            static_cast<int>(Engine::Gfx::ChannelB(p))};
}
bool Near(Rgb a, Rgb b, int tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}
double Luminance(Rgb c) {
    auto lin = [](int v) {
        double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
double Contrast(Rgb a, Rgb b) {
    double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Every place where a pixel of `inside` meets a pixel of `outside` within `reach` pixels along a row or a
// column: the share of them with a pixel between (or the inside one itself) that stands out from the
// outside one by 3 : 1 at least. Returns -1 when no such place was found.
double EdgeShare(const Image& im, Rgb inside, Rgb outside, int tol, int reach = 8) {
    int probes = 0, passed = 0;
    const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (int y = reach; y < im.height() - reach; ++y)
        for (int x = reach; x < im.width() - reach; ++x) {
            if (!Near(At(im, x, y), inside, tol)) continue;
            for (const auto& s : steps) {
                if (Near(At(im, x + s[0], y + s[1]), inside, tol)) continue;  // not at the edge yet
                int k = 1;
                for (; k <= reach; ++k)
                    if (Near(At(im, x + s[0] * k, y + s[1] * k), outside, tol)) break;
                if (k > reach) continue;
                Rgb out = At(im, x + s[0] * k, y + s[1] * k);
                ++probes;
                double best = Contrast(At(im, x, y), out);
                for (int j = 1; j < k; ++j)
                    best = std::max(best, Contrast(At(im, x + s[0] * j, y + s[1] * j), out));
                if (best >= 3.0) ++passed;
            }
        }
    return probes ? static_cast<double>(passed) / probes : -1;
}

Image LastFrameOfSolution(const std::string& level) {
    Image first, last;
    Quartet::LevelRun run = Quartet::LevelCheck::Play(
        SHIPPED_ASSETS, level, SHIPPED_ASSETS + "/Levels/" + level + ".solution.json", true, &first, &last);
    EXPECT_TRUE(run.ok()) << run.error;
    return last;
}

TEST(BoardLook, TheIceFlowKeepsADarkRimAgainstTheWhiteSteel) {
    Image im = LastFrameOfSolution("PipeTurn_1");
    ASSERT_GT(im.width(), 0);
    // The ice material over the fill's white, and the pipes' light steel (#FFFFFF under the steel material).
    double share = EdgeShare(im, {0x9F, 0xE3, 0xFF}, {0xC3, 0xCD, 0xD8}, 10);
    ASSERT_GE(share, 0) << "no iced pipe met the steel in the picture";
    EXPECT_GE(share, 0.95);
}

TEST(BoardLook, WaterPipeTubesKeepTheirInkEdgeAgainstTheWall) {
    Image first;
    Quartet::LevelRun run =
        Quartet::LevelCheck::Play(SHIPPED_ASSETS, "WaterPipe_1",
                                  SHIPPED_ASSETS + "/Levels/WaterPipe_1.fail.json", false, &first, nullptr);
    ASSERT_GT(first.width(), 0);
    double share = EdgeShare(first, {0x9A, 0xA6, 0xB2}, {0xF4, 0xE7, 0xD0}, 8);
    ASSERT_GE(share, 0);
    EXPECT_GE(share, 0.95);
}

TEST(BoardLook, TheEndBadgeStandsBesideTheBoard) {
    for (const std::string& level : ShippedLevelsOfKind("PipeTurn_")) {
        SCOPED_TRACE(level);
        Engine::RuntimeOptions ro;
        ro.assetsPath = SHIPPED_ASSETS;
        ro.persistentDataPath =
            (std::filesystem::temp_directory_path() / ("quartet-badge-" + std::to_string(::getpid())))
                .string();
        {
            Engine::Runtime runtime(ro);
            Engine::RenderSystem render(Engine::Gfx::CreateNullBackend());
            Quartet::LevelHost host;
            std::string why;
            ASSERT_TRUE(Engine::SceneManager::LoadScene("Boot"));
            ASSERT_TRUE(host.Begin(level, &why)) << why;
            auto* game = dynamic_cast<PipeTurnGame::Game*>(host.controller());
            ASSERT_NE(game, nullptr);
            float bx = 0, by = 0, scale = 0;
            ASSERT_TRUE(game->EndBadgePoint(&bx, &by, &scale));
            // The board's panel, and the badge as drawn (its star some 2.2 units across at full size).
            Engine::Transform* panel = game->levelParent->Find("Panel");
            ASSERT_NE(panel, nullptr);
            Engine::Vec3 c = panel->position(), s = panel->lossyScale();
            const float r = 1.1f * scale;
            float dx = std::max(0.0f, std::abs(bx - c.x) - s.x / 2),
                  dy = std::max(0.0f, std::abs(by - c.y) - s.y / 2);
            EXPECT_GT(std::hypot(dx, dy), r) << "the badge covers the board";
            EXPECT_LT(std::abs(bx), 4.5f) << "the badge stays in the picture";
            runtime.DestroyAll();
        }
        std::filesystem::remove_all(ro.persistentDataPath);
    }
}

class BoltedPiece : public PipeLevelTest {};

TEST_F(BoltedPiece, ShakesVisiblyAndClanksWhenTappedAndDoesNotTurn) {
    Load(R"({"objects": [{"name": "Sound", "components": [{"type": "SoundSystem"}]}]})", "Sound");
    Step();
    ASSERT_NE(SoundSystem::Instance(), nullptr);
    ASSERT_NE(LoadBoard({{"VD"}, {"L1*"}, {"SiU"}}), nullptr);
    auto* bolt = Piece(1, 0);
    ASSERT_NE(bolt, nullptr);
    ASSERT_TRUE(bolt->Display);
    Engine::Vec3 home = bolt->Display->localPosition();
    int turn = bolt->TurnIndex();
    Tap(1, 0);
    float widest = 0;
    for (int f = 0; f < 30; ++f) {
        Step();
        widest = std::max(widest, std::abs(bolt->Display->localPosition().x - home.x));
    }
    EXPECT_GE(widest, 0.08f) << "a shake a player sees (in cell sides)";
    EXPECT_NEAR(bolt->Display->localPosition().x, home.x, 1e-4) << "back in place afterwards";
    EXPECT_EQ(bolt->TurnIndex(), turn);
    bool clank = false;
    for (auto* src : SoundSystem::Instance()->gameObject().GetComponentsInChildren<Engine::AudioSource>(true))
        if (src->clip() && src->clip()->name() == "SFX_CLANK") clank = true;
    EXPECT_TRUE(clank) << "the clank was played";
}

}  // namespace
