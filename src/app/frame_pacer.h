#pragma once
// Turns the wall clock into frames for a windowed run. While the app is paused (minimised, in the background)
// no frame runs at all: no fixed step, update or timed sequence advances on game time. The first frame after
// the pause counts from the resume, and every frame is bounded, so a pause or a stall never turns into a
// burst of game time that could change how a level ends.
namespace Engine {
class Runtime;
}

namespace Quartet {

class FramePacer {
public:
    static constexpr double MAX_FRAME_SECONDS = 0.1;

    // Runs one frame for the time passed since the previous one, unless the runtime is paused. Returns
    // whether a frame ran.
    bool Tick(Engine::Runtime& runtime, double wallSeconds);

private:
    double last_ = -1;
};

}  // namespace Quartet
