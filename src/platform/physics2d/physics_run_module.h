#pragma once
// The life the 2D and 3D physics modules share: one module per Runtime (a service of the run, made on first
// use, gone with the run), stepped by the run's PHYSICS_STEP hook while `autoSimulation` holds. Code with no
// Runtime at all gets one detached module that no hook steps, kept to the end of the process.
#include <string>

#include "platform/engine/log.h"
#include "platform/engine/runtime.h"

namespace Engine {

// M derives from PhysicsRunModule<M>, offers world(), Sync(), Pull() and Dispatch(), and befriends this base
// and Runtime.
template <class M>
class PhysicsRunModule {
public:
    static M& Get() {
        if (Runtime::Exists()) {
            // Reached on every body and collider call, so the newest run's module is kept at hand. It is
            // alive, so its run is too, and comparing the run's address is sound.
            Runtime& run = Runtime::Current();
            if (newest_ && newest_->owner_ == &run) return static_cast<M&>(*newest_);
            return run.Service<M>();
        }
        static M* detached = new M();
        return *detached;
    }

    // One full step: push moved transforms in (Sync), steer bodies under way (a module may offer Steer(dt)),
    // step the world, pull moving bodies out, deliver the contacts. A step asked for while one delivers its
    // contacts is refused.
    void Step(float dt) {
        if (stepping_) {
            Log::Warning(std::string(name_) +
                         ": a step was asked for while one is delivering its contacts; ignored");
            return;
        }
        M& m = static_cast<M&>(*this);
        stepping_ = true;
        m.Sync();
        if constexpr (requires { m.Steer(dt); }) m.Steer(dt);
        m.world().Step(dt);
        m.Pull();
        m.Dispatch();
        stepping_ = false;
    }

    bool autoSimulation = true;

    PhysicsRunModule(const PhysicsRunModule&) = delete;
    PhysicsRunModule& operator=(const PhysicsRunModule&) = delete;

protected:
    // `name` starts the module's log lines; `hookOrder` places the step among the run's other PHYSICS_STEP
    // hooks.
    PhysicsRunModule(const char* name, int hookOrder) : name_(name) {
        if (!Runtime::Exists()) return;
        owner_ = &Runtime::Current();
        newest_ = this;
        hookId_ = owner_->AddHook(
            Phase::PHYSICS_STEP,
            [this](float dt) {
                if (autoSimulation) Step(dt);
            },
            hookOrder);
    }
    ~PhysicsRunModule() {
        if (owner_) owner_->RemoveHook(hookId_);
        if (newest_ == this) newest_ = nullptr;
    }

private:
    Runtime* owner_ = nullptr;  // the run whose fixed step drives the module (none when detached)
    int hookId_ = 0;
    const char* name_;
    bool stepping_ = false;
    static inline PhysicsRunModule* newest_ = nullptr;  // the module of the newest run that still has one
};

}  // namespace Engine
