#pragma once
// The ways a service is found. Each template keeps one reference to the current instance of its service T:
//
//   Singleton<T>                         plain object, made on first access, lives until the process ends
//   SingletonComponent<T>                component that registers itself when created; dies with its scene
//   SingletonPersistent<T>               the same, moved to the root and kept across scene loads
//   SingletonPersistentAutoCreate<T>     found in the loaded scenes, or created, on first access; kept
//   SingletonComponentAutoCreate<T>      found or created on first access; not kept across scene loads
//
// A component service derives from its template (class SoundSystem : public SingletonComponent<SoundSystem>)
// and, when it overrides Awake, calls the template's Awake first. A duplicate that a later scene brings has
// its whole object destroyed (at the end of the frame, so the derived Awake still runs on it); the first
// instance always wins. References are engine handles, so an instance whose object was destroyed reads as
// none.
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "base/logger.h"
#include "base/type_name.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/transform.h"

namespace Quorbel::Utilities {

template <class T>
class Singleton {
public:
    // Made with its default constructor on first access; never replaced. Main thread only (no lock).
    static T* Instance() {
        if (!_instance) _instance = std::make_unique<T>();
        return _instance.get();
    }

private:
    static inline std::unique_ptr<T> _instance;
};

namespace detail {
// Steps 1 to 3 of the auto-creating templates: look for the service in the loaded scenes, else make it.
template <class T>
T* FindOrCreate() {
    std::string name = FullTypeName(typeid(T));
    Logger::Info("Don't have " + name + " on Scene", "[Quorbel]");
    std::vector<T*> found = Engine::FindObjectsOfType<T>();
    if (!found.empty()) {
        if (found.size() >= 2)
            Logger::Error("There is more than one " + name + " in the scene.", "[Quorbel]");
        return found.front();
    }
    Engine::GameObject* go = Engine::GameObject::Create(ShortTypeName(typeid(T)));
    return go->AddComponent<T>();
}
}  // namespace detail

template <class T>
class SingletonComponent : public Engine::Component {
public:
    static T* Instance() { return instance_.get(); }
    static void SetInstance(T* instance) { instance_ = instance; }

    // The template's creation step; derived services call it first from their own Awake.
    void Awake() override {
        if (Engine::Alive(instance_)) {
            if (instance_.get() != this) Engine::Destroy(&gameObject());
            return;
        }
        instance_ = static_cast<T*>(this);
    }

private:
    static inline Engine::Ref<T> instance_;
};

template <class T>
class SingletonPersistent : public Engine::Component {
public:
    static T* Instance() { return instance_.get(); }
    static void SetInstance(T* instance) { instance_ = instance; }

    void Awake() override {
        if (Engine::Alive(instance_)) {
            if (instance_.get() != this) Engine::Destroy(&gameObject());
            return;
        }
        instance_ = static_cast<T*>(this);
        transform().SetParent(nullptr);
        Engine::DontDestroyOnLoad(&gameObject());
    }

private:
    static inline Engine::Ref<T> instance_;
};

template <class T>
class SingletonPersistentAutoCreate : public Engine::Component {
public:
    static T* Instance() {
        if (T* current = _instance.get()) return current;
        T* chosen = detail::FindOrCreate<T>();
        _instance = chosen;
        Engine::DontDestroyOnLoad(&chosen->gameObject());
        return chosen;
    }

    // A component of this kind in a scene becomes the instance only at the first read of Instance(); its
    // creation only removes it when an instance is already fixed.
    void Awake() override {
        if (Engine::Alive(_instance) && _instance.get() != this) Engine::Destroy(&gameObject());
    }

private:
    static inline Engine::Ref<T> _instance;
};

template <class T>
class SingletonComponentAutoCreate : public Engine::Component {
public:
    static T* Instance() {
        if (T* current = _instance.get()) return current;
        _instance = detail::FindOrCreate<T>();
        return _instance.get();
    }

    void Awake() override {
        if (Engine::Alive(_instance) && _instance.get() != this) Engine::Destroy(&gameObject());
    }
    // Only the instance itself lets go of the reference: a duplicate's end leaves the instance in place.
    void OnDestroy() override {
        if (_instance.get() == this) _instance.reset();
    }
    void OnApplicationQuit() override { _instance.reset(); }

private:
    static inline Engine::Ref<T> _instance;
};

}  // namespace Quorbel::Utilities
