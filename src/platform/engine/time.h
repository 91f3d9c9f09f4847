#pragma once
// The frame clock. Game time is scaled by timeScale; unscaled time follows the frame times given to the loop
// (the wall clock in a window, a fixed step in headless runs, so headless runs repeat exactly).
#include <cstdint>

namespace Engine {

struct TimeState {
    float deltaTime = 0, unscaledDeltaTime = 0, fixedDeltaTime = 0.02f, timeScale = 1;
    float maximumDeltaTime = 0.1f;
    double time = 0, unscaledTime = 0, fixedTime = 0;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
    int fixedStepsLeft = 0;  // during a fixed step: this one and those after it in the same frame
    int targetFrameRate = 60;
};

class Time {
public:
    static float deltaTime() { return s.deltaTime; }
    static float unscaledDeltaTime() { return s.unscaledDeltaTime; }
    static float fixedDeltaTime() { return s.fixedDeltaTime; }
    static void SetFixedDeltaTime(float dt) { s.fixedDeltaTime = dt; }
    static float time() { return static_cast<float>(s.time); }
    static double timeAsDouble() { return s.time; }
    static float unscaledTime() { return static_cast<float>(s.unscaledTime); }
    static double unscaledTimeAsDouble() { return s.unscaledTime; }
    static float fixedTime() { return static_cast<float>(s.fixedTime); }
    static float realtimeSinceStartup() { return static_cast<float>(s.unscaledTime); }
    static uint64_t frameCount() { return s.frameCount; }
    static float timeScale() { return s.timeScale; }
    static void SetTimeScale(float t) { s.timeScale = t < 0 ? 0 : t; }
    // True while the loop runs fixed steps (so deltaTime reads as the fixed step, as callers expect there).
    static bool inFixedTimeStep() { return s.inFixedStep; }
    // During a fixed step: how many fixed steps the frame still runs, this one included (0 outside them).
    static int fixedStepsLeftInFrame() { return s.fixedStepsLeft; }
    // The longest game-time step one frame may take, so a long hitch (or a throttled, minimised window) slows
    // the game down rather than letting frame-driven motion jump past what physics would have seen.
    static float maximumDeltaTime() { return s.maximumDeltaTime; }
    static int targetFrameRate() { return s.targetFrameRate; }
    static void SetTargetFrameRate(int f) { s.targetFrameRate = f; }

    using State = TimeState;
    static void Reset() { s = State{}; }

private:
    friend class Runtime;
    static inline State s{};
};

}  // namespace Engine
