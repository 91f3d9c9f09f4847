/*
 * Evaluates animation data without keeping any state of its own; the caller holds the elapsed
 * time. ClipTime folds that time into the clip, which gives the position SampleTrack expects.
 * CrossedEvents takes the unfolded times instead, because it has to tell one loop cycle from the
 * next.
 */
#include "platform/animation/animation_clip.h"

#include <algorithm>
#include <cmath>

namespace Engine::Anim {

Sample SampleTrack(const Track& track, float t) {
    Sample s;
    // A track without keys gives zeros and a null text pointer.
    if (track.keys.empty()) return s;
    const auto& keys = track.keys;
    auto fill = [&](const Key& k) {
        std::copy(std::begin(k.v), std::end(k.v), s.v);
        // Points into the track, so a sample must not outlive the track's keys or a change to
        // them.
        s.text = &k.text;
    };
    if (t <= keys.front().time || keys.size() == 1) {
        fill(keys.front());
        return s;
    }
    if (t >= keys.back().time) {
        fill(keys.back());
        return s;
    }
    // The segment [a, b) that holds t.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    // The early returns above guarantee a key on both sides of t. Among keys sharing a time, a is
    // the last one not after t.
    const Key& b = *it;
    const Key& a = *(it - 1);
    if (track.kind == ValueKind::TEXT || track.kind == ValueKind::BOOL) {
        fill(a);
        return s;
    }
    float span = b.time - a.time;
    float f = span > 0 ? Easing::Evaluate(a.ease, (t - a.time) / span) : 1.0f;
    for (int i = 0; i < 4; ++i) s.v[i] = a.v[i] + (b.v[i] - a.v[i]) * f;
    s.text = &a.text;
    return s;
}

float ClipTime(const AnimationClip& clip, double elapsed) {
    if (clip.length <= 0) return 0;
    if (elapsed <= 0) return 0;
    if (!clip.loop) return static_cast<float>(std::min<double>(elapsed, clip.length));
    // A loop never shows its exact end: with length 2, elapsed 5 gives 1 and elapsed 4 gives 0.
    double t = std::fmod(elapsed, static_cast<double>(clip.length));
    return static_cast<float>(t);
}

void CrossedEvents(const AnimationClip& clip, double from, double to, bool includeStart,
                   std::vector<const ClipEvent*>& out) {
    if (clip.events.empty() || to < from) return;
    auto inWindow = [&](double at) { return (at > from || (includeStart && at == from)) && at <= to; };
    if (!clip.loop || clip.length <= 0) {
        for (const ClipEvent& e : clip.events)
            if (inWindow(e.time)) out.push_back(&e);
        return;
    }
    const double len = clip.length;
    // Every cycle that overlaps the window, in order.
    long first = static_cast<long>(std::floor(from / len)) - 1;
    // With length 2 and a window from 3.5 to 4.5, cycles 0 to 2 are tried, and an event at 0.25 is
    // met once, at 4.25. The extra early cycle adds nothing by itself, since inWindow filters each
    // time.
    long last = static_cast<long>(std::floor(to / len));
    for (long k = std::max(0L, first); k <= last; ++k)
        for (const ClipEvent& e : clip.events) {
            if (inWindow(k * len + e.time)) out.push_back(&e);
        }
}

int AnimatorController::FindState(const std::string& n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

const AnimationClip* AnimatorController::ClipOf(int state) const {
    // Null covers both a state index out of range and an empty state, whose clip is -1.
    if (state < 0 || state >= static_cast<int>(states.size())) return nullptr;
    int c = states[state].clip;
    return c >= 0 && c < static_cast<int>(clips.size()) ? &clips[c] : nullptr;
}

}  // namespace Engine::Anim
