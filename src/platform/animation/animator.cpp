/*
 * Plays the states of a controller on a game object and its children. Each Update runs Advance,
 * which takes the transitions that are due, moves the elapsed time on, raises the clip events
 * crossed on the way, writes the pose and checks the transitions once more. Every change of state
 * goes through Enter, which restarts the time. The controller is constant and shared through a
 * cache, so the trigger and bool values live in each animator, at the same indexes as their names
 * in the controller. Component fields are animated through Serialize, with OneField as the
 * visitor.
 */
#include "platform/animation/animator.h"

#include <algorithm>
#include <map>

#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/ref_list.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_data.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"

namespace Engine {

QUARTET_COMPONENT(Animator, "Engine.Animator", Engine::Component);
QUARTET_METHOD(Animator, "SetTrigger", &Animator::SetTrigger);
QUARTET_METHOD(Animator, "ResetTrigger", &Animator::ResetTrigger);

namespace {

// Reads or writes one serialized field of a component by name, leaving every other field alone.
class OneField final : public Fields {
public:
    OneField(const std::string& name, Anim::ValueKind kind, bool write)
        : name_(name), kind_(kind), write_(write) {}
    float v[4] = {0, 0, 0, 0};
    std::string text;
    bool found = false;

    // Writing into a component counts as loading from the component's side, so its Serialize sees
    // the same direction as when its data is read in.
    bool Loading() const override { return write_; }
    void Field(const char* n, bool& x) override {
        if (Match(n, Anim::ValueKind::BOOL)) {
            if (write_)
                x = v[0] != 0;
            else
                v[0] = x ? 1.0f : 0.0f;
        }
    }
    void Field(const char* n, int& x) override {
        if (Match(n, Anim::ValueKind::FLOAT)) {
            // The cast cuts off the fraction, so half is added away from zero first: 2.5 becomes 3
            // and -2.5 becomes -3.
            if (write_)
                x = static_cast<int>(v[0] + (v[0] >= 0 ? 0.5f : -0.5f));
            else
                v[0] = static_cast<float>(x);
        }
    }
    // The empty overloads are field types that cannot be animated; a track naming such a field
    // leaves found false.
    void Field(const char*, int64_t&) override {}
    void Field(const char* n, float& x) override {
        if (Match(n, Anim::ValueKind::FLOAT)) {
            if (write_)
                x = v[0];
            else
                v[0] = x;
        }
    }
    void Field(const char* n, double& x) override {
        if (Match(n, Anim::ValueKind::FLOAT)) {
            if (write_)
                x = v[0];
            else
                v[0] = static_cast<float>(x);
        }
    }
    void Field(const char* n, std::string& x) override {
        if (Match(n, Anim::ValueKind::TEXT)) {
            if (write_)
                x = text;
            else
                text = x;
        }
    }
    void Field(const char*, Vec2&) override {}
    void Field(const char* n, Vec3& x) override {
        if (Match(n, Anim::ValueKind::VEC3)) {
            if (write_)
                x = {v[0], v[1], v[2]};
            else {
                v[0] = x.x;
                v[1] = x.y;
                v[2] = x.z;
            }
        }
    }
    void Field(const char*, Quat&) override {}
    void Field(const char* n, Color& x) override {
        if (Match(n, Anim::ValueKind::COLOR)) {
            if (write_)
                x = {v[0], v[1], v[2], v[3]};
            else {
                v[0] = x.r;
                v[1] = x.g;
                v[2] = x.b;
                v[3] = x.a;
            }
        }
    }
    void Field(const char*, Rect&) override {}
    void Field(const char*, TemplateRef&) override {}
    void Field(const char*, EventBinding&) override {}
    void EnumField(const char*, int&, const EnumNames&) override {}
    void RefField(const char*, RefBase&, RefCaster) override {}
    void AssetField(const char*, DataAsset*&, bool (*)(DataAsset*)) override {}
    // Lists and nested objects are not entered, so only the component's own top-level fields can
    // match.
    bool EnterList(const char*, size_t&) override { return false; }
    void EnterElement(size_t) override {}
    void ExitElement() override {}
    void ExitList() override {}
    bool EnterObject(const char*) override { return false; }
    void ExitObject() override {}

private:
    bool Match(const char* n, Anim::ValueKind kind) {
        // The first field with both the right name and the right kind wins. One with the same name
        // but another type is left alone, and found tells ApplyPose whether the component had the
        // field at all.
        if (found || !n || kind != kind_ || name_ != n) return false;
        found = true;
        return true;
    }
    // Held by reference, so the string passed in must outlive this object; ApplyPose passes the
    // field name stored in the track.
    const std::string& name_;
    Anim::ValueKind kind_;
    bool write_;
};

// Controllers by resource path, shared by the animators. An entry can be null, for a path that
// failed to load.
std::map<std::string, std::shared_ptr<const Anim::AnimatorController>>& Cache() {
    static std::map<std::string, std::shared_ptr<const Anim::AnimatorController>> cache;
    return cache;
}

}  // namespace

void Animator::Serialize(Fields& f) {
    f("controller", controllerPath);
    f("speed", speed_);
    f("unscaledTime", unscaledTime);
}

void Animator::Awake() {
    // A controller that was set before Awake is kept; loading the path again would reset its state
    // and parameters.
    if (!controller_ && !controllerPath.empty()) SetControllerPath(controllerPath);
}

std::shared_ptr<const Anim::AnimatorController> Animator::LoadController(const std::string& path) {
    auto it = Cache().find(path);
    if (it != Cache().end()) return it->second;
    std::string file = Application::assetsPath() + "/Resources/" + path + ".json";
    std::string text, error;
    std::shared_ptr<const Anim::AnimatorController> ctl;
    if (!ReadTextFile(file, text)) {
        Log::Error("Animator: cannot read controller " + file);
    } else if (!(ctl = Anim::ParseController(path, text, &error))) {
        Log::Error("Animator: " + error);
    }
    Cache()[path] = ctl;  // a failure is remembered too, so it is reported once
    return ctl;
}

// Animators hold their own shared pointer, so those already playing are not disturbed. Later loads
// read the files again, including paths that failed before.
void Animator::ClearControllerCache() {
    Cache().clear();
}

bool Animator::SetControllerPath(const std::string& path) {
    controllerPath = path;
    auto ctl = LoadController(path);
    // After a failed load this passes null, which leaves the animator without a controller;
    // Advance and the parameter setters then return at once.
    SetController(ctl);
    return ctl != nullptr;
}

// Resets everything that depends on the controller, as state, trigger and bool indexes only make
// sense within one controller. Triggers start unset, bools take the controller's own starting
// values, and the default state is entered. With null, the state stays -1.
void Animator::SetController(std::shared_ptr<const Anim::AnimatorController> controller) {
    controller_ = std::move(controller);
    state_ = -1;
    elapsed_ = 0;
    triggers_.assign(controller_ ? controller_->triggers.size() : 0, false);
    bools_.clear();
    if (controller_)
        for (auto& b : controller_->bools) bools_.push_back(b.second);
    if (controller_) Enter(controller_->defaultState);
}

int Animator::ParameterIndex(const std::vector<std::string>& names, const std::string& name) const {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

// A trigger stays set until a transition that lists it is taken or ResetTrigger is called, so
// setting it twice before then counts once.
void Animator::SetTrigger(std::string name) {
    if (!controller_) return;
    int i = ParameterIndex(controller_->triggers, name);
    if (i < 0) {
        // The list of reported names is shared by triggers, bools and event functions, so a call
        // repeated every frame logs its unknown name once per animator.
        if (std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
            warned_.push_back(name);
            Log::Warning("Animator on " + gameObject().name() + ": no trigger \"" + name + "\" in " +
                         controller_->name);
        }
        return;
    }
    triggers_[i] = true;
}

void Animator::ResetTrigger(std::string name) {
    if (!controller_) return;
    int i = ParameterIndex(controller_->triggers, name);
    if (i >= 0) triggers_[i] = false;
}

bool Animator::GetTrigger(const std::string& name) const {
    if (!controller_) return false;
    int i = ParameterIndex(controller_->triggers, name);
    return i >= 0 && triggers_[i];
}

void Animator::SetBool(const std::string& name, bool value) {
    if (!controller_) return;
    for (size_t i = 0; i < controller_->bools.size(); ++i)
        if (controller_->bools[i].first == name) {
            bools_[i] = value;
            return;
        }
    if (std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
        warned_.push_back(name);
        Log::Warning("Animator on " + gameObject().name() + ": no bool \"" + name + "\" in " +
                     controller_->name);
    }
}

bool Animator::GetBool(const std::string& name) const {
    if (!controller_) return false;
    for (size_t i = 0; i < controller_->bools.size(); ++i)
        if (controller_->bools[i].first == name) return bools_[i];
    return false;
}

// Enters the state at once, without looking at transitions or using up triggers. Naming the state
// that is already playing restarts it.
void Animator::Play(const std::string& state) {
    if (!controller_) return;
    int s = controller_->FindState(state);
    if (s < 0) {
        Log::Warning("Animator on " + gameObject().name() + ": no state \"" + state + "\"");
        return;
    }
    Enter(s);
}

const std::string& Animator::currentStateName() const {
    static const std::string none;
    if (!controller_ || state_ < 0) return none;
    return controller_->states[state_].name;
}

// The value is not wrapped for loops: 5 seconds into a 2-second clip it is 2.5. A state with no
// clip, or with one of no length, counts as finished once any time has passed, so a transition
// with an exit time of 1 can still leave it.
float Animator::normalizedTime() const {
    const Anim::AnimationClip* clip = controller_ ? controller_->ClipOf(state_) : nullptr;
    if (!clip || clip->length <= 0) return static_cast<float>(elapsed_ > 0 ? 1.0 : 0.0);
    return static_cast<float>(elapsed_ / clip->length);
}

void Animator::Enter(int state) {
    state_ = state;
    elapsed_ = 0;
    // Events count only when they lie after the start of a step, so one at time 0 would be missed;
    // this flag makes the first step include it.
    freshState_ = true;
}

// All conditions must hold together; an empty list holds at once.
bool Animator::ConditionsHold(const Anim::Transition& t) const {
    for (const Anim::Condition& c : t.conditions) {
        switch (c.kind) {
            case Anim::Condition::Kind::TRIGGER:
                if (!GetTrigger(c.parameter)) return false;
                break;
            case Anim::Condition::Kind::IF_TRUE:
                if (!GetBool(c.parameter)) return false;
                break;
            case Anim::Condition::Kind::IF_FALSE:
                if (GetBool(c.parameter)) return false;
                break;
        }
    }
    return true;
}

// Only the triggers of the transition being taken are cleared. Others stay set and can fire a
// later transition.
void Animator::Consume(const Anim::Transition& t) {
    for (const Anim::Condition& c : t.conditions)
        if (c.kind == Anim::Condition::Kind::TRIGGER) ResetTrigger(c.parameter);
}

bool Animator::CheckTransitions() {
    const std::string& cur = currentStateName();
    // Any-state transitions first, then the current state's own.
    for (int pass = 0; pass < 2; ++pass)
        for (const Anim::Transition& t : controller_->transitions) {
            bool any = t.from == "*";
            // Passes over the current state's own transitions in the first pass and the "*" ones
            // in the second. Within a pass the controller's order decides, as the first transition
            // that fits is taken.
            if ((pass == 0) != any) continue;
            if (!any && t.from != cur) continue;
            if (any && t.to == cur && !t.canTransitionToSelf) continue;
            // The exit time is needed in addition to the conditions. With 0.75 on a 2-second clip,
            // the transition is open from 1.5 seconds on.
            if (t.hasExitTime && normalizedTime() < t.exitTime) continue;
            if (!ConditionsHold(t)) continue;
            Consume(t);
            Enter(controller_->FindState(t.to));
            return true;
        }
    return false;
}

void Animator::Update() {
    Advance(unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void Animator::Advance(float dt) {
    if (!controller_ || state_ < 0) return;
    // Event handlers run inside this call and may destroy the animator, so its survival is checked
    // through this reference before members are used again.
    Ref<Animator> self(this);
    // A few switches a frame at most, so a cycle of instant transitions cannot hang the frame.
    for (int guard = 0; guard < 8 && CheckTransitions(); ++guard) {
    }
    // Negative speeds count as zero, so time never runs backwards, which CrossedEvents relies on.
    // An animator speed of 2 and a state speed of 0.5 multiply to a rate of 1.
    float rate = std::max(0.0f, speed_) * std::max(0.0f, controller_->states[state_].speed);
    const Anim::AnimationClip* clip = controller_->ClipOf(state_);
    double from = elapsed_;
    // Read before the flag is cleared below. At a rate of zero the flag is left set, so an event
    // at time 0 waits until the animator runs, while the pose is still applied.
    bool includeStart = freshState_;
    if (rate > 0) {
        elapsed_ += static_cast<double>(std::max(0.0f, dt)) * rate;
        freshState_ = false;
        if (clip) {
            // The crossed events are found into a list kept from frame to frame (a local one when a
            // handler advances this animator again). They point into the controller's clips, which cannot
            // change: holding the controller keeps them whatever a handler does to this animator.
            std::vector<const Anim::ClipEvent*> nested;
            std::vector<const Anim::ClipEvent*>& events = raising_ ? nested : crossed_;
            events.clear();
            Anim::CrossedEvents(*clip, from, elapsed_, includeStart, events);
            if (!events.empty()) {
                auto keep = controller_;
                // Clears raising_ on every way out of this block, the early return included. Only
                // the outermost call does so: a nested one finds the flag already set, so outer is
                // false and crossed_ stays reserved for the loop still walking it.
                struct Raising {
                    Ref<Animator> self;
                    bool outer;
                    ~Raising() {
                        if (outer && self) self->raising_ = false;
                    }
                } raising{self, !raising_};
                raising_ = true;
                RaiseEvents(events);
                // If a handler destroyed the animator or replaced its controller, this step ends
                // here. A handler that only called Play passes the test, and ApplyPose then shows
                // the newly entered state.
                if (!self || self->IsPendingDestroy() || controller_ != keep) return;
            }
        }
    }
    ApplyPose();
    // Time has moved since the first check, so an exit time reached in this step takes effect now.
    // The pose of a state entered here is written by the next Advance.
    if (rate > 0) CheckTransitions();
}

void Animator::RaiseEvents(const std::vector<const Anim::ClipEvent*>& events) {
    Ref<Animator> self(this);
    for (const Anim::ClipEvent* e : events) {
        // A handler may add or remove components, so the receivers are listed before any is
        // called, afresh for each event; entries that have become null are skipped.
        RefList<Component> receivers;
        for (auto& c : gameObject().components()) receivers.Add(c.get());
        bool delivered = false;
        for (size_t i = 0; i < receivers.size(); ++i) {
            Component* c = receivers[i];
            if (!c) continue;
            // Every component that has the method gets the event, not just the first.
            if (const MethodFn* m = TypeRegistry::FindMethod(*c, e->function)) {
                (*m)(*c, e->argument);
                delivered = true;
            }
        }
        // This comes before warned_ and gameObject() are used, as both belong to an animator that
        // a handler may have destroyed. Events still left in the list are then dropped.
        if (!self) return;
        if (!delivered && std::find(warned_.begin(), warned_.end(), e->function) == warned_.end()) {
            warned_.push_back(e->function);
            Log::Warning("Animation event " + e->function + " on " + gameObject().name() +
                         " has no receiver");
        }
    }
}

void Animator::ApplyPose() {
    const Anim::AnimationClip* clip = controller_->ClipOf(state_);
    if (!clip) return;
    float t = Anim::ClipTime(*clip, elapsed_);
    for (const Anim::Track& track : clip->tracks) {
        // The child is looked up by path on every call, so one added or renamed later is picked
        // up; while it is missing, its track is skipped.
        Transform* tf = track.path.empty() ? &transform() : transform().Find(track.path);
        if (!tf) continue;
        Anim::Sample s = Anim::SampleTrack(track, t);
        switch (track.target) {
            case Anim::Target::POSITION:
                tf->SetLocalPosition(s.AsVec3());
                break;
            case Anim::Target::ROTATION:
                tf->SetLocalEulerAngles(s.AsVec3());
                break;
            case Anim::Target::SCALE:
                tf->SetLocalScale(s.AsVec3());
                break;
            case Anim::Target::ACTIVE:
                // The flag is set only when it differs, so a held key does not repeat SetActive
                // every frame.
                if (tf->gameObject().activeSelf() != s.Bool()) tf->gameObject().SetActive(s.Bool());
                break;
            case Anim::Target::FIELD: {
                for (auto& c : tf->gameObject().components()) {
                    if (!track.component.empty() && !TypeRegistry::IsOfType(*c, track.component)) continue;
                    // An alpha-only track carries its single number in v[0] but aims at a colour
                    // field, so the field is matched as a colour.
                    Anim::ValueKind kind = track.alphaOnly ? Anim::ValueKind::COLOR : track.kind;
                    // Reading first shows whether this component has the field and fetches the
                    // present colour for alpha-only tracks. The search ends at the first component
                    // that has it.
                    OneField read(track.field, kind, false);
                    c->Serialize(read);
                    if (!read.found) continue;
                    OneField write(track.field, kind, true);
                    std::copy(std::begin(s.v), std::end(s.v), write.v);
                    if (track.alphaOnly) {
                        // Keeps the red, green and blue just read and replaces only the alpha: (1,
                        // 0.5, 0, 1) with a sample of 0.25 becomes (1, 0.5, 0, 0.25).
                        std::copy(std::begin(read.v), std::end(read.v), write.v);
                        write.v[3] = s.v[0];
                    }
                    if (s.text) write.text = *s.text;
                    c->Serialize(write);
                    break;
                }
                break;
            }
        }
    }
}

}  // namespace Engine
