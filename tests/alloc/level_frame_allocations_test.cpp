// Heap allocations of whole level frames: the heaviest level of each kind played headless by its solution in
// the real engine. The render backend is the null one, so the frame's own drawing (checked by the
// rasterizer's tests in this binary) is left out; everything else a frame does is in: input, the fixed steps
// with the physics worlds and contact delivery, updates, timed sequences, the UI's pointer casts.
//
// After a warm-up of a second of play, the frames between the player's moves must allocate nothing. A frame
// counts as between moves when no scripted press is held or was released in the last quarter second, and
// the scene tree did not change in it (no object made, destroyed, activated or deactivated, no component
// enabled or disabled): a pin leaving, an effect taken from its pool or a result screen opening are events
// that may allocate. The particle liquid's step is in too: its buffers are kept from step to step.
//
// With QUARTET_ALLOC_TRACE=1 the call stacks of what the measured frames allocate are printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "alloc/counting_allocator.h"
#include "app/level_host.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_fixture.h"
#include "platform/input/input_script.h"
#include "platform/render/backend.h"
#include "platform/render/render_system.h"

using namespace Engine;

class LevelFrameAllocations : public EngineTest {};

namespace {

// Whether game time `t` lies within a move of the script: from its press (or tap) to a quarter second after
// its release.
bool InMove(const InputScript& script, double t) {
    double pressAt = -1;
    for (const ScriptAction& a : script.actions) {
        if (a.kind == ScriptAction::Kind::PRESS || a.kind == ScriptAction::Kind::TAP) pressAt = a.time;
        if (a.kind == ScriptAction::Kind::RELEASE || a.kind == ScriptAction::Kind::TAP) {
            if (t >= pressAt - 0.02 && t <= a.time + 0.25) return true;
            pressAt = -1;
        }
    }
    return pressAt >= 0 && t >= pressAt - 0.02;
}

struct Tally {
    long steady = 0, events = 0;
    int steadyFrames = 0, frames = 0;
};

}  // namespace

TEST_F(LevelFrameAllocations, FramesBetweenMovesOfTheHeaviestLevelsAllocateNothing) {
    struct Case {
        const char* level;
    };
    const Case cases[] = {
        {"PullThePin_15"}, {"PullThePin_12"}, {"WaterPipe_9"}, {"TileMove_10"}, {"PipeTurn_10"}};
    const bool trace = AllocCount::TraceWanted();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        RestartRuntime();
        RenderSystem render(Gfx::CreateNullBackend());
        ASSERT_NE(SceneManager::LoadScene("Boot"), nullptr);
        Quartet::LevelHost host;
        std::string error;
        ASSERT_TRUE(host.Begin(c.level, &error)) << error;
        const std::string path = Application::assetsPath() + "/Levels/" + c.level + ".solution.json";
        ASSERT_TRUE(host.PlayScript(path, &error)) << error;
        InputScript script;
        ASSERT_TRUE(InputScript::Load(path, script, &error)) << error;

        while (host.Elapsed() < 1.0) runtime->Step();  // warm-up
        Tally tally;
        while (!host.HasEnded() && host.Elapsed() < 30) {
            const bool inMove = InMove(script, host.Elapsed());
            const uint64_t tree = SceneTreeVersion();
            if (trace) AllocCount::SetTracing(true);
            const long n = AllocCount::Of([&] { runtime->Step(); });
            ++tally.frames;
            if (inMove || SceneTreeVersion() != tree || host.HasEnded()) {
                tally.events += n;
                if (trace) AllocCount::ClearTrace();
                continue;
            }
            ++tally.steadyFrames;
            tally.steady += n;
            if (n) {
                std::fprintf(stderr, "%s: %ld allocations in the frame at %.3f s\n", c.level, n,
                             host.Elapsed());
                if (trace) AllocCount::PrintTrace(c.level);
            }
        }
        AllocCount::SetTracing(false);
        std::fprintf(
            stderr,
            "%s: %d of %d frames between moves, %ld allocations in them; %ld in the frames of moves and "
            "events\n",
            c.level, tally.steadyFrames, tally.frames, tally.steady, tally.events);
        EXPECT_TRUE(host.Won()) << "the solution must play the level to its end";
        // Enough of the level is measured for the zero to mean something.
        EXPECT_GE(tally.steadyFrames, 60);
        EXPECT_EQ(tally.steady, 0);
        runtime->DestroyAll();
    }
}
