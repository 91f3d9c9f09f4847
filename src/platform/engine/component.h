#pragma once
// A component is a piece of behaviour or data on a scene object. The frame loop calls its lifecycle in this
// order:
//   Awake        once, when it first exists on an active object (after the whole scene or template is built)
//   OnEnable     each time it becomes enabled on an active object
//   Start        once, before its first FixedUpdate or Update (at the next pass after it was enabled)
//   FixedUpdate  every fixed step (0.02 s of game time), before the physics step
//   Update       every frame
//   LateUpdate   every frame, after every Update and after the timed sequences
//   OnDisable    each time it stops being enabled on an active object (also before destruction)
//   OnDestroy    once, at the end of the frame in which it or its object was destroyed
// A component that is disabled, or on an inactive object, gets no per-frame calls.
#include <string>
#include <vector>

#include "platform/engine/coroutine.h"
#include "platform/engine/object.h"

namespace Engine {

class GameObject;
class Transform;
class Fields;
class Collider2D;
struct Collision2D;
class Collider;

class Component : public Object {
public:
    Component();
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    bool isActiveAndEnabled() const;

    // The registered dotted type name ("PullThePinGame.Pin"), or the C++ name when unregistered.
    std::string TypeName() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    CoroutineHandle StartCoroutine(Co co);
    void StopCoroutine(CoroutineHandle h);
    void StopAllCoroutines();

    // Declares the serialized fields once; serves scene loading, template overrides and the debug view.
    virtual void Serialize(Fields&) {}

    // Lifecycle, all empty by default.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    // Contacts, delivered by the physics modules after their step.
    virtual void OnTriggerEnter2D(Collider2D&) {}
    virtual void OnTriggerStay2D(Collider2D&) {}
    virtual void OnTriggerExit2D(Collider2D&) {}
    virtual void OnCollisionEnter2D(Collision2D&) {}
    virtual void OnCollisionStay2D(Collision2D&) {}
    virtual void OnCollisionExit2D(Collision2D&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

private:
    friend class GameObject;
    friend class Lifecycle;
    friend class CoroutineScheduler;
    friend class Runtime;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;       // OnEnable was called and OnDisable not yet
    bool destroyed_ = false;  // OnDestroy was called
    int updateSlot_ = -1;     // index in the frame loop's list, -1 when not in it
    int startSlot_ = -1;
    int runningCoroutines_ = 0;
};

}  // namespace Engine

#include "platform/engine/game_object.h"

namespace Engine {
template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}
}  // namespace Engine
