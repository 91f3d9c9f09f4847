#pragma once
// When to try a failed save again. A save that fails (a full disk, a folder gone read-only) is retried after
// FIRST_DELAY seconds, then after twice as long each time up to MAX_DELAY, instead of on every frame; the
// owner reports a failure once, when saving starts to fail, and once more when a save succeeds again, so a
// disk that stays full writes two lines, not thousands.
#include <algorithm>

namespace Engine {

class SaveBackoff {
public:
    static constexpr double FIRST_DELAY = 1.0;
    static constexpr double MAX_DELAY = 30.0;

    // Whether an attempt may be made at `now` (always, unless saving is failing and the wait is not over).
    bool Due(double now) const { return !failing_ || now >= nextTry_; }
    bool Failing() const { return failing_; }

    // Records a failed attempt at `now`; true when saving has just started to fail (report it).
    bool Failed(double now) {
        const bool changed = !failing_;
        delay_ = changed ? FIRST_DELAY : std::min(delay_ * 2, MAX_DELAY);
        failing_ = true;
        nextTry_ = now + delay_;
        return changed;
    }
    // Records a successful attempt; true when saving had been failing (report the recovery).
    bool Succeeded() {
        const bool changed = failing_;
        failing_ = false;
        delay_ = 0;
        return changed;
    }

private:
    bool failing_ = false;
    double delay_ = 0;
    double nextTry_ = 0;
};

}  // namespace Engine
