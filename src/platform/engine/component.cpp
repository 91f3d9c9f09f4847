/*
 * Connects a component to the running engine: enabling goes to Lifecycle, timed sequences to the
 * Runtime's scheduler. Calls into the Runtime are guarded by Runtime::Exists(), because a
 * component may outlive it. The destructor takes the component out of the Runtime's lists, which
 * would otherwise keep a dangling pointer.
 */
#include "platform/engine/component.h"

#include "platform/engine/coroutine_scheduler.h"
#include "platform/engine/game_object.h"
#include "platform/engine/lifecycle.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/runtime.h"
#include "platform/engine/transform.h"

namespace Engine {

Component::Component() = default;

Component::~Component() {
    if (!Runtime::Exists()) return;
    if (updateSlot_ >= 0) Runtime::Current().UnregisterLive(this);
    // A component made and destroyed between two start flushes is still queued: take it out, or the next
    // flush would touch freed memory.
    if (startSlot_ >= 0) Runtime::Current().DequeueStart(this);
}

Transform& Component::transform() const {
    return gameObject_->transform();
}

void Component::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    NoteSceneTreeChange();
    // The flag is already stored, so a change made on an inactive object or while the lifecycle is
    // held makes no calls here but still shows in enabled_.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyed_ || Lifecycle::held()) return;
    if (e)
        Lifecycle::Activate(*this);
    else
        Lifecycle::Deactivate(*this, false);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

std::string Component::TypeName() const {
    return TypeRegistry::NameOf(*this);
}

CoroutineHandle Component::StartCoroutine(Co co) {
    if (!co.valid()) return {};
    if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyed_ || !Runtime::Exists()) {
        Log::Warning("Coroutine could not start: " + (gameObject_ ? gameObject_->name() : std::string("?")) +
                     " is inactive");
        // co still owns its suspended frame, so returning destroys the sequence before its body
        // has run.
        return {};
    }
    return Runtime::Current().scheduler().Start(this, std::move(co));
}

void Component::StopCoroutine(CoroutineHandle h) {
    if (Runtime::Exists()) Runtime::Current().scheduler().Stop(h.id());
}

void Component::StopAllCoroutines() {
    // The counter spares components without sequences a walk over the whole list.
    if (Runtime::Exists() && runningCoroutines_ > 0) Runtime::Current().scheduler().StopAllOf(this);
}

}  // namespace Engine
