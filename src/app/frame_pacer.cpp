/*
 * Measures the wall time between ticks and steps the runtime by it.
 */
#include "app/frame_pacer.h"

#include <algorithm>

#include "platform/engine/runtime.h"

namespace Quartet {

bool FramePacer::Tick(Engine::Runtime& runtime, double wallSeconds) {
    if (runtime.paused() || last_ < 0) {
        last_ = wallSeconds;
        if (runtime.paused()) return false;
    }
    // A 2.5 s stall steps 0.1 s; a clock running backwards steps 0.
    double dt = std::clamp(wallSeconds - last_, 0.0, MAX_FRAME_SECONDS);
    last_ = wallSeconds;
    runtime.Step(static_cast<float>(dt));
    return true;
}

}  // namespace Quartet
