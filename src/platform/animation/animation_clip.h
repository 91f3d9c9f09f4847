#pragma once
// Animation clips and controllers as plain data, with no engine behind them: sampling a track at a time and
// finding the events a step of time crosses. The Animator component applies the samples to scene objects.
//
// A track animates one property of the animator's object or of a named child ("Body/Face"):
//   position, rotation (Euler degrees), scale  the child's local transform;
//   active                                     the child's active flag;
//   a serialized field of one of its components, by field name (optionally by component type):
//   "color" (a colour), "alpha" (only the alpha of the field "color"), "sprite" (a text), any float field.
// Keys are (time, value, ease); the ease shapes the segment from that key to the next. Text and on/off
// values hold until the next key.
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/easing.h"
#include "platform/engine/fields.h"
#include "platform/engine/math.h"

namespace Engine::Anim {

enum class Target { POSITION, ROTATION, SCALE, ACTIVE, FIELD };
enum class ValueKind { FLOAT, VEC3, COLOR, TEXT, BOOL };

struct Key {
    float time = 0;
    float v[4] = {0, 0, 0, 0};
    std::string text;
    Ease ease = Ease::LINEAR;
};

struct Track {
    std::string path;  // child path from the animator's object; empty for the object itself
    Target target = Target::POSITION;
    ValueKind kind = ValueKind::VEC3;
    std::string
        component;  // registered type name of the animated component (FIELD); empty: the first that has it
    std::string field;       // serialized field name (FIELD)
    bool alphaOnly = false;  // FIELD "color": only the alpha channel is animated
    std::vector<Key> keys;   // sorted by time
};

struct Sample {
    float v[4] = {0, 0, 0, 0};
    const std::string* text = nullptr;
    bool Bool() const { return v[0] != 0.0f; }
    Vec3 AsVec3() const { return {v[0], v[1], v[2]}; }
    Color AsColor() const { return {v[0], v[1], v[2], v[3]}; }
};

struct ClipEvent {
    float time = 0;
    std::string function;
    Value argument;
};

struct AnimationClip {
    std::string name;
    float length = 0;  // seconds; at least the last key or event time
    bool loop = false;
    std::vector<Track> tracks;
    std::vector<ClipEvent> events;  // sorted by time
};

// The value of a track at clip time t (before the first key: the first key; after the last: the last).
Sample SampleTrack(const Track& track, float t);

// The clip time shown at `elapsed` seconds into a state: wrapped for loops, held at the end otherwise.
float ClipTime(const AnimationClip& clip, double elapsed);

// The events met when the state's elapsed time moves from `from` to `to` (to >= from), in time order, each
// loop cycle in turn. An event counts when from < its time <= to; with `includeStart` an event at exactly
// `from` counts too (the first frame of a state). A clip that does not loop raises each event at most once.
void CrossedEvents(const AnimationClip& clip, double from, double to, bool includeStart,
                   std::vector<const ClipEvent*>& out);

// The state machine: states playing clips, transitions on triggers, bools or the end of a clip.
struct Condition {
    enum class Kind { TRIGGER, IF_TRUE, IF_FALSE };
    Kind kind = Kind::TRIGGER;
    std::string parameter;
};

struct Transition {
    std::string from;  // a state name, or "*" for any state
    std::string to;
    std::vector<Condition> conditions;
    // With an exit time the transition waits until the state has played this fraction of its clip (1: the
    // end); a transition with neither conditions nor exit time is taken at once.
    bool hasExitTime = false;
    float exitTime = 1.0f;
    bool canTransitionToSelf = false;  // for "*" transitions
};

struct AnimatorState {
    std::string name;
    int clip = -1;  // index in clips, -1 for an empty state
    float speed = 1.0f;
};

struct AnimatorController {
    std::string name;
    std::vector<AnimationClip> clips;
    std::vector<AnimatorState> states;
    std::vector<Transition> transitions;
    int defaultState = 0;
    std::vector<std::string> triggers;
    std::vector<std::pair<std::string, bool>> bools;

    int FindState(const std::string& name) const;
    const AnimationClip* ClipOf(int state) const;
};

// Reads a controller from its JSON text (format in animator.h). nullptr with a reason on error.
std::shared_ptr<const AnimatorController> ParseController(const std::string& name, const std::string& json,
                                                          std::string* error);

}  // namespace Engine::Anim
