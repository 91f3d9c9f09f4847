#pragma once
// The frame loop. One frame:
//   scene loads advance → INPUT hooks → pending Starts → fixed steps (FixedUpdate, PHYSICS_STEP hooks,
//   sequences waiting for a fixed step), each 0.02 s of game time, at most maxFixedSteps a frame → pending
//   Starts → Update → timed sequences → LateUpdate → LATE_UPDATE hooks → RENDER hooks → end-of-frame
//   sequences → END_FRAME hooks → deferred destruction.
// A frame moves game time by its frame time, at most Time::maximumDeltaTime (0.1 s) and never further than
// its fixed steps cover, so timers, frame-driven motion and physics agree at any frame rate. Objects or
// components added during a pass get no call of that pass. One Runtime exists at a time; tests make their own
// and call Step().
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/engine/object.h"

namespace Engine {

class Scene;
class Component;
class CoroutineScheduler;
class SceneManager;

enum class Phase { INPUT, PHYSICS_STEP, LATE_UPDATE, RENDER, END_FRAME, COUNT };

struct RuntimeOptions {
    std::string assetsPath;          // empty: the repository's assets folder
    std::string persistentDataPath;  // empty: $XDG_DATA_HOME/PuzzleQuartet (or ~/.local/share/...)
    uint64_t seed = 12345;
    float headlessFrameTime = 1.0f / 60.0f;
    // Varies each headless frame time by up to this fraction of it (0.5: between 0.5 and 1.5 times), from its
    // own seeded sequence: a repeatable uneven clock for checking that play does not depend on frame times.
    float headlessFrameJitter = 0.0f;
    int maxFixedSteps = 8;
};

class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static bool Exists();

    const RuntimeOptions& options() const { return options_; }

    // Runs one frame of `unscaledDt` seconds (the headless frame time when negative).
    void Step(float unscaledDt = -1.0f);
    // Runs frames until `done` holds or `maxFrames` have run; returns whether `done` held.
    bool RunUntil(const std::function<bool()>& done, int maxFrames);
    void StepFrames(int frames) {
        for (int i = 0; i < frames; ++i) Step();
    }
    void StepSeconds(float seconds);

    using Hook = std::function<void(float dt)>;
    int AddHook(Phase phase, Hook hook, int order = 0);
    void RemoveHook(int id);

    // Application pause (minimised, lost focus on a phone) and focus, sent to every live component.
    void SetPaused(bool paused);
    void SetFocused(bool focused);
    bool paused() const { return paused_; }
    bool focused() const { return focused_; }
    // Sends OnApplicationQuit and asks the loop's owner to stop.
    void Quit();
    bool quitRequested() const { return quitRequested_; }
    // Runs at pause and at quit, for modules that persist state (the preference store).
    int AddSaveHandler(std::function<void()> f);

    // Destroys everything now: used at shutdown.
    void DestroyAll();

    // Per-run services of the platform modules (a physics world, the input router, ...): one T per Runtime,
    // made on first use and destroyed with the Runtime, after its scenes, newest first.
    template <class T>
    T& Service() {
        if (T* t = FindService<T>()) return *t;
        T* t = new T();
        services_.push_back({std::type_index(typeid(T)), t, [](void* p) { delete static_cast<T*>(p); }});
        return *t;
    }
    template <class T>
    T* FindService() const {
        for (const auto& s : services_)
            if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.object);
        return nullptr;
    }

    CoroutineScheduler& scheduler() { return *scheduler_; }
    SceneManager& scenes() { return *scenes_; }

    // Internal: the lifecycle lists.
    void RegisterLive(Component* c);
    void UnregisterLive(Component* c);
    void QueueStart(Component* c);
    void DequeueStart(Component* c);
    void QueueDestroy(Object* o, float delay);
    void FlushStarts();
    void FlushDestroyed();

private:
    template <class F>
    void RunPass(F&& call);
    void RunHooks(Phase phase, float dt);
    void SortHooks();
    float HeadlessFrameTime();

    RuntimeOptions options_;
    std::unique_ptr<CoroutineScheduler> scheduler_;
    std::unique_ptr<SceneManager> scenes_;
    std::vector<Component*> live_;
    size_t liveHoles_ = 0;
    std::vector<Component*> pendingStart_;
    struct Pending {
        ObjectId id;
        double at;
    };
    std::vector<Pending> pendingDestroy_;
    std::vector<ObjectId> dueDestroy_;  // room kept for the objects due in a flush
    struct HookEntry {
        int id;
        int order;
        Phase phase;
        Hook fn;
    };
    std::vector<HookEntry> hooks_;       // by phase and order; id 0: removed while being walked
    std::vector<HookEntry> addedHooks_;  // added while the list was walked
    int hookRuns_ = 0;
    std::vector<std::pair<int, std::function<void()>>> saveHandlers_;
    struct ServiceEntry {
        std::type_index type;
        void* object;
        void (*destroy)(void*);
    };
    std::vector<ServiceEntry> services_;
    uint64_t jitterState_ = 0;
    int nextHookId_ = 1;
    double fixedAccumulator_ = 0;
    bool paused_ = false, focused_ = true, quitRequested_ = false;
    bool inPass_ = false;
};

}  // namespace Engine
