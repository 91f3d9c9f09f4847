#pragma once
// The ways a service is found. Every long-lived service of the game is reached through one of these:
//   Singleton<T>                        a plain object made on first access
//   SingletonComponent<T>               a component that registers itself at creation; lives with its scene
//   SingletonPersistent<T>              the same, kept across scene loads
//   SingletonPersistentAutoCreate<T>    found in the loaded scenes (or made) on first access; kept across loads
//   SingletonComponentAutoCreate<T>     found or made on first access; lives with its scene
// A component whose object was destroyed counts as no instance. A duplicate of a self-registering service is
// destroyed at its creation, so the first instance wins. Derived services call the template's Awake first.
#include <memory>
#include <string>

#include "core/logger.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/transform.h"

namespace Quorbel::Utilities {

// The type's name without namespace ("TrackingManager"), from its registered dotted name when it has one.
std::string ShortTypeName(const std::type_info& type);
template <class T>
std::string ShortTypeName() {
    return ShortTypeName(typeid(T));
}

template <class T>
class Singleton {
public:
    static T* Instance() {
        if (!_instance) _instance = std::make_unique<T>();
        return _instance.get();
    }

protected:
    static inline std::unique_ptr<T> _instance;
};

template <class T>
class SingletonComponent : public Engine::Component {
public:
    static T* Instance() { return instance_.get(); }
    static void SetInstance(T* t) { instance_ = t; }

protected:
    void Awake() override {
        if (instance_) {
            Engine::Destroy(&gameObject());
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
    static void SetInstance(T* t) { instance_ = t; }

protected:
    void Awake() override {
        if (instance_) {
            Engine::Destroy(&gameObject());
            return;
        }
        instance_ = static_cast<T*>(this);
        transform().SetParent(nullptr, true);
        Engine::DontDestroyOnLoad(&gameObject());
    }

private:
    static inline Engine::Ref<T> instance_;
};

namespace detail {
// Steps 1–3 of the find-or-create rule; returns the instance.
template <class T>
T* FindOrCreate() {
    const std::string name = ShortTypeName<T>();
    Quorbel::Logger::Info("Don't have " + name + " on Scene", "[Quorbel]");
    auto found = Engine::FindObjectsOfType<T>();
    if (!found.empty()) {
        if (found.size() >= 2) Quorbel::Logger::Error("There is more than one " + name + " in the scene.", "[Quorbel]");
        return found.front();
    }
    Engine::GameObject* go = Engine::GameObject::Create(name);
    return go->AddComponent<T>();
}
}  // namespace detail

template <class T>
class SingletonPersistentAutoCreate : public Engine::Component {
public:
    static T* Instance() {
        if (T* t = _instance.get()) return t;
        T* t = detail::FindOrCreate<T>();
        _instance = t;
        Engine::GameObject& go = t->gameObject();
        if (go.transform().parent()) go.transform().SetParent(nullptr, true);
        Engine::DontDestroyOnLoad(&go);
        return t;
    }
    static bool HasInstance() { return bool(_instance); }

protected:
    void Awake() override {
        if (_instance && _instance.get() != static_cast<T*>(this)) Engine::Destroy(&gameObject());
    }
    static inline Engine::Ref<T> _instance;
};

template <class T>
class SingletonComponentAutoCreate : public Engine::Component {
public:
    static T* Instance() {
        if (T* t = _instance.get()) return t;
        T* t = detail::FindOrCreate<T>();
        _instance = t;
        return t;
    }

protected:
    void Awake() override {
        if (_instance && _instance.get() != static_cast<T*>(this)) Engine::Destroy(&gameObject());
    }
    void OnDestroy() override {
        if (_instance.get() == static_cast<T*>(this)) _instance.reset();
    }
    void OnApplicationQuit() override { _instance.reset(); }
    static inline Engine::Ref<T> _instance;
};

}  // namespace Quorbel::Utilities
