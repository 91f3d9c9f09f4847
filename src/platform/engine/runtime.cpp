#include "platform/engine/runtime.h"

#include <algorithm>
#include <cassert>
#include <exception>

#include "platform/engine/application.h"
#include "platform/engine/component.h"
#include "platform/engine/coroutine_scheduler.h"
#include "platform/engine/data_asset.h"
#include "platform/engine/lifecycle.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"

namespace Engine {

namespace {
Runtime* current = nullptr;

}  // namespace

Runtime::Runtime(RuntimeOptions options) : options_(std::move(options)) {
    if (current) Log::Error("A second Runtime was made while one exists; the newest one is current");
    NoteSceneTreeChange();
    current = this;
    jitterState_ = options_.seed;
    Time::Reset();
    Random::InitState(options_.seed);
    Application::SetPaths(options_.assetsPath, options_.persistentDataPath);
    scheduler_ = std::make_unique<CoroutineScheduler>();
    scenes_ = std::make_unique<SceneManager>();
}

Runtime::~Runtime() {
    for (auto& [id, f] : saveHandlers_) f();
    DestroyAll();
    while (!services_.empty()) {
        ServiceEntry e = services_.back();
        services_.pop_back();
        e.destroy(e.object);
    }
    scheduler_.reset();
    Assets::UnloadAll();
    Resources::ClearCache();
    if (current == this) current = nullptr;
    NoteSceneTreeChange();
}

Runtime& Runtime::Current() {
    return *current;
}
bool Runtime::Exists() {
    return current != nullptr;
}

void Runtime::DestroyAll() {
    if (scenes_) scenes_->DestroyAll();
    FlushDestroyed();
    // Components that survived the flush must forget their slots, or a later UnregisterLive would
    // index into the emptied list.
    for (Component* c : live_)
        if (c) c->updateSlot_ = -1;
    for (Component* c : pendingStart_)
        if (c) c->startSlot_ = -1;
    live_.clear();
    liveHoles_ = 0;
    pendingStart_.clear();
}

int Runtime::AddHook(Phase phase, Hook hook, int order) {
    int id = nextHookId_++;
    if (hookRuns_ > 0) {
        // The list is being walked: the new hook joins it once the walk is over, from its next phase.
        addedHooks_.push_back({id, order, phase, std::move(hook)});
        return id;
    }
    hooks_.push_back({id, order, phase, std::move(hook)});
    SortHooks();
    return id;
}

void Runtime::SortHooks() {
    std::stable_sort(hooks_.begin(), hooks_.end(), [](const HookEntry& a, const HookEntry& b) {
        return a.phase != b.phase ? a.phase < b.phase : a.order < b.order;
    });
}

void Runtime::RemoveHook(int id) {
    auto same = [id](const HookEntry& h) { return h.id == id; };
    addedHooks_.erase(std::remove_if(addedHooks_.begin(), addedHooks_.end(), same), addedHooks_.end());
    if (hookRuns_ > 0) {
        // Being walked: the entry stays (its function may be the one running) and is skipped from now on.
        for (auto& h : hooks_)
            if (h.id == id) h.id = 0;
        return;
    }
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), same), hooks_.end());
}

void Runtime::RunHooks(Phase phase, float dt) {
    // The list itself is walked (no copy each phase): hooks added or removed meanwhile wait for the end.
    ++hookRuns_;
    for (size_t i = 0; i < hooks_.size(); ++i)
        if (hooks_[i].phase == phase && hooks_[i].id != 0) hooks_[i].fn(dt);
    if (--hookRuns_ > 0) return;
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [](const HookEntry& h) { return h.id == 0; }),
                 hooks_.end());
    if (!addedHooks_.empty()) {
        for (auto& h : addedHooks_) hooks_.push_back(std::move(h));
        addedHooks_.clear();
        SortHooks();
    }
}

int Runtime::AddSaveHandler(std::function<void()> f) {
    // Shares the counter with AddHook, so a hook and a save handler never have the same id.
    int id = nextHookId_++;
    saveHandlers_.emplace_back(id, std::move(f));
    return id;
}

void Runtime::RegisterLive(Component* c) {
    // updateSlot_ is the component's index in live_, or negative when it is not listed, which
    // makes repeated calls harmless.
    if (c->updateSlot_ >= 0) return;
    c->updateSlot_ = static_cast<int>(live_.size());
    live_.push_back(c);
}

void Runtime::UnregisterLive(Component* c) {
    if (c->updateSlot_ < 0) return;
    assert(static_cast<size_t>(c->updateSlot_) < live_.size() && live_[c->updateSlot_] == c);
    live_[c->updateSlot_] = nullptr;
    c->updateSlot_ = -1;
    ++liveHoles_;
}

void Runtime::QueueStart(Component* c) {
    if (c->startSlot_ >= 0) return;
    c->startSlot_ = static_cast<int>(pendingStart_.size());
    pendingStart_.push_back(c);
}

void Runtime::DequeueStart(Component* c) {
    const auto slot = static_cast<size_t>(c->startSlot_);
    if (c->startSlot_ >= 0 && slot < pendingStart_.size() && pendingStart_[slot] == c)
        pendingStart_[slot] = nullptr;
    c->startSlot_ = -1;
}

void Runtime::FlushStarts() {
    // Starts may enable further components; those are started in the same flush.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c) continue;
        c->startSlot_ = -1;
        pendingStart_[i] = nullptr;
        // A component that is no longer live is dropped here and needs queueing again to get its
        // Start.
        if (c->started_ || !c->live_ || c->destroyed_) continue;
        // Set before the callback, so a component that queues itself again during Start is not
        // started twice.
        c->started_ = true;
        GuardedCallback(*c, "Start", [&] { c->Start(); });
    }
    pendingStart_.clear();
}

template <class F>
void Runtime::RunPass(F&& call) {
    assert(liveHoles_ <= live_.size());
    if (!inPass_ && liveHoles_ > 0 && liveHoles_ * 4 >= live_.size()) {
        size_t keep = 0;
        for (Component* c : live_)
            if (c) {
                c->updateSlot_ = static_cast<int>(keep);
                live_[keep++] = c;
            }
        live_.resize(keep);
        liveHoles_ = 0;
    }
    bool outer = !inPass_;
    inPass_ = true;
    const size_t n = live_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = live_[i];
        if (c && c->live_ && c->started_) call(*c);
    }
    if (outer) inPass_ = false;
}

void Runtime::QueueDestroy(Object* o, float delay) {
    // A time of -1 means the next flush; otherwise the object falls due at the first flush at or
    // after that game time. Storing the id rather than the pointer lets an object that dies
    // earlier simply drop out.
    double at = delay > 0 ? Time::timeAsDouble() + delay : -1.0;
    pendingDestroy_.push_back({o->id(), at});
}

void Runtime::FlushDestroyed() {
    // Destroy callbacks may destroy more; keep going until nothing is due (with a guard against a loop that
    // keeps making and destroying objects forever). What is due is moved to a list kept from frame to frame,
    // so that a frame with delayed destructions waiting allocates nothing.
    for (int round = 0; round < 64; ++round) {
        if (pendingDestroy_.empty()) return;
        std::vector<ObjectId>& ids = dueDestroy_;
        ids.clear();
        const double now = Time::timeAsDouble();
        size_t keep = 0;
        for (const Pending& p : pendingDestroy_) {
            Object* o = Object::Resolve(p.id);
            if (!o) continue;
            if (p.at < 0 || now >= p.at) {
                ids.push_back(p.id);
                o->pendingDestroy_ = true;
            } else {
                pendingDestroy_[keep++] = p;
            }
        }
        pendingDestroy_.resize(keep);
        if (ids.empty()) return;
        // Callbacks below may queue more (appended to pendingDestroy_) and may even flush again: walk a
        // list of our own.
        std::vector<ObjectId> batch;
        batch.swap(ids);
        for (ObjectId id : batch) {
            Object* o = Object::Resolve(id);
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o))
                Lifecycle::SendDestroyCallbacks(*go);
            else if (auto* c = dynamic_cast<Component*>(o))
                Lifecycle::SendDestroyCallbacks(*c);
        }
        for (ObjectId id : batch) {
            Object* o = Object::Resolve(id);
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o))
                Lifecycle::Free(*go);
            else if (auto* c = dynamic_cast<Component*>(o))
                Lifecycle::Free(*c);
            // Data assets live for the whole run: destroying one does nothing.
        }
        batch.clear();
        if (ids.capacity() < batch.capacity()) ids.swap(batch);  // keep the room for the next frame
    }
    Log::Warning("Destroy callbacks keep destroying objects; the rest waits for the next frame");
}

float Runtime::HeadlessFrameTime() {
    float dt = options_.headlessFrameTime;
    if (options_.headlessFrameJitter <= 0) return dt;
    // splitmix64: independent of the game's random streams, so the same seed plays the same game.
    uint64_t z = (jitterState_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    float u = static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);  // [0, 1)
    // With a frame time of 0.02, jitter 0.5 and u = 0.25 the factor is 1 + 0.5 * -0.5 = 0.75,
    // giving 0.015. The floor of 0.05 keeps the frame time positive for large jitter.
    return dt * std::max(0.05f, 1.0f + options_.headlessFrameJitter * (2.0f * u - 1.0f));
}

void Runtime::Step(float unscaledDt) {
    if (unscaledDt < 0) unscaledDt = HeadlessFrameTime();
    Time::State& t = Time::s;
    ++t.frameCount;
    t.unscaledDeltaTime = unscaledDt;
    t.unscaledTime += unscaledDt;
    // Game time moves by the frame time, at most maximumDeltaTime, and never further than the fixed steps
    // this frame can cover: physics, timers and frame-driven motion then all see the same game time, whatever
    // the frame rate (a slow frame slows the game down instead of letting timers outrun physics).
    const double fixedDt = t.fixedDeltaTime;
    double frameDt = static_cast<double>(std::min(unscaledDt, t.maximumDeltaTime)) * t.timeScale;
    const double reach = options_.maxFixedSteps * fixedDt + fixedDt * 0.999 - fixedAccumulator_;
    if (frameDt > reach) frameDt = std::max(reach, 0.0);
    t.deltaTime = static_cast<float>(frameDt);
    t.time += frameDt;

    scenes_->Advance();
    RunHooks(Phase::INPUT, t.deltaTime);
    FlushStarts();

    // Fixed steps catch game time up in slices of the fixed step.
    fixedAccumulator_ += frameDt;
    const int steps =
        std::min(static_cast<int>((fixedAccumulator_ + 1e-7) / fixedDt), options_.maxFixedSteps);
    const float frameDelta = t.deltaTime;
    for (int i = 0; i < steps; ++i) {
        t.inFixedStep = true;
        t.fixedStepsLeft = steps - i;
        t.deltaTime = t.fixedDeltaTime;
        t.fixedTime += t.fixedDeltaTime;
        RunPass([](Component& c) { GuardedCallback(c, "FixedUpdate", [&] { c.FixedUpdate(); }); });
        RunHooks(Phase::PHYSICS_STEP, t.fixedDeltaTime);
        scheduler_->NoteFixedStep();
        scheduler_->ResumeFixedStep();
        t.inFixedStep = false;
        t.fixedStepsLeft = 0;
        t.deltaTime = frameDelta;
        fixedAccumulator_ -= fixedDt;
        FlushStarts();
    }
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;

    FlushStarts();
    RunPass([](Component& c) { GuardedCallback(c, "Update", [&] { c.Update(); }); });
    scheduler_->ResumeFrame();
    FlushStarts();
    RunPass([](Component& c) { GuardedCallback(c, "LateUpdate", [&] { c.LateUpdate(); }); });
    RunHooks(Phase::LATE_UPDATE, t.deltaTime);
    RunHooks(Phase::RENDER, t.deltaTime);
    scheduler_->ResumeEndOfFrame();
    RunHooks(Phase::END_FRAME, t.deltaTime);
    FlushDestroyed();
}

bool Runtime::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Step();
    }
    // The condition is tested before each frame and once more after the last, so success on the
    // final frame counts.
    return done();
}

void Runtime::StepSeconds(float seconds) {
    // Rounds to the nearest whole frame, with at least one: at 0.03 per frame, 1 second gives 33
    // frames. Jitter is not taken into account.
    int frames = static_cast<int>(seconds / options_.headlessFrameTime + 0.5f);
    StepFrames(std::max(frames, 1));
}

namespace {
void ForEachLive(std::vector<Component*>& live, const char* what, const std::function<void(Component&)>& f) {
    // Handles are copied first because callbacks may change the live list or destroy components; a
    // destroyed one then reads as empty and is skipped. Components that have not had Start yet are
    // included.
    std::vector<Ref<Component>> snap;
    for (Component* c : live)
        if (c) snap.emplace_back(c);
    for (auto& r : snap)
        if (Component* c = r.get()) GuardedCallback(*c, what, [&] { f(*c); });
}
}  // namespace

void Runtime::SetPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    ForEachLive(live_, "OnApplicationPause", [paused](Component& c) { c.OnApplicationPause(paused); });
    // After the components, so what they store at pause reaches the disk too.
    if (paused)
        for (auto& [id, f] : saveHandlers_) f();
}

void Runtime::SetFocused(bool focused) {
    if (focused_ == focused) return;
    focused_ = focused;
    ForEachLive(live_, "OnApplicationFocus", [focused](Component& c) { c.OnApplicationFocus(focused); });
}

void Runtime::Quit() {
    if (quitRequested_) return;
    quitRequested_ = true;
    ForEachLive(live_, "OnApplicationQuit", [](Component& c) { c.OnApplicationQuit(); });
    // These handlers run again when the Runtime is destroyed, so they must tolerate repeated
    // calls.
    for (auto& [id, f] : saveHandlers_) f();
}

}  // namespace Engine
