#pragma once
// An animator: a small state machine that plays clips on its object and its children, driven by named
// triggers and bools, with a playback speed. Clips raise animation events at given times; an event calls the
// method of that name (registered with QUARTET_METHOD) on every component of the animator's object that
// offers it.
//
// Controllers are JSON files under assets/Resources/ addressed by path ("Animations/UI/View"):
//   {"parameters": {"triggers": ["Show", "Hide"], "bools": {"lose": false}},
//    "clips": [{"name": "Show", "length": 0.3, "loop": false,
//               "tracks": [{"path": "Panel", "property": "scale",
//                           "keys": [{"t": 0, "v": 0.5, "ease": "outBack"}, {"t": 0.3, "v": 1}]}],
//               "events": [{"t": 0.3, "function": "OnEndPlayingAnimShow"}]}],
//    "states": [{"name": "Idle"}, {"name": "Show", "clip": "Show", "speed": 1}],
//    "default": "Idle",
//    "transitions": [{"from": "*", "to": "Show", "trigger": "Show"},
//                    {"from": "Show", "to": "Idle", "exitTime": 1},
//                    {"from": "Idle", "to": "Sad", "when": [{"bool": "lose", "is": true}]}]}
// Track properties: position, rotation, scale, active, color, alpha, sprite, or "field" with "field" (and
// optionally "component") naming any serialized field.
//
// Each frame (Update, game time unless `unscaledTime`): transitions are checked (any-state ones first, then
// the current state's, in file order); a trigger stays set until a transition uses it or it is reset. Then
// the state's time advances by frame time × speed × state speed, the events crossed are raised in time order,
// and the pose is applied. Speed 0 freezes the pose and raises no events; a speed below 0 counts as 0.
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/engine/component.h"

namespace Engine {

class Animator : public Component {
public:
    Animator() { crossed_.reserve(8); }  // room for the events a frame crosses, before the first frame
    // Path of the controller under assets/Resources/ (without ".json").
    std::string controllerPath;
    bool unscaledTime = false;

    void Serialize(Fields& f) override;
    void Awake() override;
    void Update() override;

    // The controller played; setting one restarts at its default state.
    void SetController(std::shared_ptr<const Anim::AnimatorController> controller);
    // Loads and sets a controller by path; false (with an error line) when it cannot be read.
    bool SetControllerPath(const std::string& path);
    const Anim::AnimatorController* controller() const { return controller_.get(); }

    void SetTrigger(std::string name);
    void ResetTrigger(std::string name);
    bool GetTrigger(const std::string& name) const;
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;

    float speed() const { return speed_; }
    void SetSpeed(float s) { speed_ = s; }

    // Starts a state now, from its beginning (its first events are raised at the next update).
    void Play(const std::string& state);
    // Advances by `dt` seconds of animation time, as a frame would (tests and tools).
    void Advance(float dt);

    const std::string& currentStateName() const;
    // Time into the current state's clip over its length (grows past 1 for loops and finished clips).
    float normalizedTime() const;
    bool IsInState(const std::string& state) const { return currentStateName() == state; }

    // Loads (once, cached by path) a controller file.
    static std::shared_ptr<const Anim::AnimatorController> LoadController(const std::string& path);
    static void ClearControllerCache();

private:
    void Enter(int state);
    bool CheckTransitions();
    bool ConditionsHold(const Anim::Transition& t) const;
    void Consume(const Anim::Transition& t);
    void RaiseEvents(const std::vector<const Anim::ClipEvent*>& events);
    void ApplyPose();
    int ParameterIndex(const std::vector<std::string>& names, const std::string& name) const;

    std::shared_ptr<const Anim::AnimatorController> controller_;
    std::vector<bool> triggers_;
    std::vector<bool> bools_;
    int state_ = -1;
    double elapsed_ = 0;
    bool freshState_ = false;  // the state's events at time 0 are still to be raised
    float speed_ = 1.0f;
    std::vector<std::string> warned_;
    std::vector<const Anim::ClipEvent*> crossed_;  // Advance's room for the events it crosses
    bool raising_ = false;                         // Advance is handing events out
};

}  // namespace Engine
