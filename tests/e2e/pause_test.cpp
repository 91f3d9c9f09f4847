// Minimising the window (the app's pause) in the middle of a level stops the game where it is: no frame runs
// while paused, the level resumes where it was and ends as it would have without the pause. A stall of the
// wall clock becomes one bounded frame, not a burst of game time.
#include <filesystem>

#include "app/frame_pacer.h"
#include "e2e/game_fixture.h"
#include "platform/engine/engine.h"

using namespace Engine;
using Kind = GameView::LevelNotice::Kind;

namespace {
struct LevelRun {
    bool won = false;
    double levelSeconds = 0;  // game time from the level's begin to its end
    uint64_t framesWhilePaused = 0;
};
}  // namespace

class PauseTest : public GameTest {
protected:
    // Plays level 1 by its solution through the window's frame pacer, with a wall clock that advances 1/60 s
    // a tick; `interrupt(ticksIntoLevel, wall)` may pause, resume or jump the clock.
    LevelRun Play(const std::function<void(int, double&)>& interrupt) {
        LevelRun out;
        Quartet::FramePacer pacer;
        double wall = 0;
        BootGame();
        if (!WaitFor(Kind::BEGIN)) return out;
        const double began = Time::timeAsDouble();
        PlayScript("PullThePin_1.solution.json");
        for (int tick = 0; tick < 60 * 60; ++tick) {
            interrupt(tick, wall);
            wall += 1.0 / 60.0;
            const uint64_t before = Time::frameCount();
            const bool paused = runtime->paused();
            pacer.Tick(*runtime, wall);
            if (paused) out.framesWhilePaused += Time::frameCount() - before;
            for (; seen < notices.size(); ++seen)
                if (notices[seen].kind != Kind::BEGIN) {
                    out.won = notices[seen].kind == Kind::WIN;
                    out.levelSeconds = Time::timeAsDouble() - began;
                    return out;
                }
        }
        return out;
    }
};

TEST_F(PauseTest, APauseMidLevelChangesNothingOfItsOutcome) {
    LevelRun plain = Play([](int, double&) {});
    ASSERT_TRUE(plain.won);

    Relaunch();
    std::filesystem::remove_all(dataDir);
    LevelRun paused = Play([&](int tick, double&) {
        if (tick == 75) {  // just after the first pull
            runtime->SetFocused(false);
            runtime->SetPaused(true);
        }
        if (tick == 75 + 60 * 30) {  // half a minute later
            runtime->SetPaused(false);
            runtime->SetFocused(true);
        }
    });
    EXPECT_TRUE(paused.won);
    EXPECT_EQ(paused.framesWhilePaused, 0u);
    EXPECT_NEAR(paused.levelSeconds, plain.levelSeconds, 1e-6);

    Relaunch();
    std::filesystem::remove_all(dataDir);
    LevelRun stalled = Play([&](int tick, double& wall) {
        if (tick == 75) wall += 5.0;  // the process hung for five seconds
    });
    EXPECT_TRUE(stalled.won);
    EXPECT_NEAR(stalled.levelSeconds, plain.levelSeconds, 0.1 + 1e-6) << "the stall costs one bounded frame";
}
