#pragma once
// Serialized fields. A component (or data asset, or plain struct) declares its fields once:
//
//   void Serialize(Fields& f) override {
//       f("speed", speed);
//       f("target", target);              // Ref<GameObject> or Ref<SomeComponent>
//       f("effect", effectTemplate);      // TemplateRef
//       f.Enum("state", state, {{"IDLE", STATE::IDLE}, {"RUN", STATE::RUN}});
//       f("onClick", onClick);            // EventBinding
//   }
//
// The same declaration serves loading from scene and template files, field overrides and the debug view.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace Engine {

class GameObject;
class Component;
class DataAsset;
class TemplateRef;
class EventBinding;

// How a typed handle is filled from a referenced object: picks the object itself, its transform, or one of
// its components (of the named registered type when given, else the first that fits T).
using RefCaster = Object* (*)(GameObject* go, const std::string& componentType);
Object* CastRefToGameObject(GameObject* go, const std::string&);
Object* CastRefToComponentOf(GameObject* go, const std::string& typeName, bool (*fits)(Component*));
template <class T>
Object* CastRef(GameObject* go, const std::string& componentType) {
    if constexpr (std::is_same_v<T, GameObject>) {
        return CastRefToGameObject(go, componentType);
    } else {
        return CastRefToComponentOf(go, componentType,
                                    [](Component* c) { return dynamic_cast<T*>(c) != nullptr; });
    }
}

using EnumNames = std::vector<std::pair<std::string, int>>;

// The largest coordinate (place, size, speed) a scene file may give. Beyond it a float keeps less than a
// centimetre of precision and the physics world cannot take the body.
inline constexpr float WORLD_LIMIT = 1.0e5f;

class Fields {
public:
    virtual ~Fields() = default;
    // True when values flow from the file into the object.
    virtual bool Loading() const = 0;

    virtual void Field(const char* name, bool& v) = 0;
    virtual void Field(const char* name, int& v) = 0;
    virtual void Field(const char* name, int64_t& v) = 0;
    virtual void Field(const char* name, float& v) = 0;
    virtual void Field(const char* name, double& v) = 0;
    virtual void Field(const char* name, std::string& v) = 0;
    virtual void Field(const char* name, Vec2& v) = 0;
    virtual void Field(const char* name, Vec3& v) = 0;
    virtual void Field(const char* name, Quat& v) = 0;
    virtual void Field(const char* name, Color& v) = 0;
    virtual void Field(const char* name, Rect& v) = 0;
    virtual void Field(const char* name, TemplateRef& v) = 0;
    virtual void Field(const char* name, EventBinding& v) = 0;
    virtual void EnumField(const char* name, int& v, const EnumNames& names) = 0;
    virtual void RefField(const char* name, RefBase& ref, RefCaster caster) = 0;
    virtual void AssetField(const char* name, DataAsset*& asset, bool (*fits)(DataAsset*)) = 0;
    // Lists: EnterList gives the element count (loading: the file's; else the current one); then each element
    // is visited between EnterElement and ExitElement with a null name.
    virtual bool EnterList(const char* name, size_t& count) = 0;
    virtual void EnterElement(size_t index) = 0;
    virtual void ExitElement() = 0;
    virtual void ExitList() = 0;
    // Nested plain structs with their own Serialize(Fields&).
    virtual bool EnterObject(const char* name) = 0;
    virtual void ExitObject() = 0;

    void operator()(const char* name, bool& v) { Field(name, v); }
    void operator()(const char* name, int& v) { Field(name, v); }
    void operator()(const char* name, int64_t& v) { Field(name, v); }
    void operator()(const char* name, float& v) { Field(name, v); }
    void operator()(const char* name, double& v) { Field(name, v); }
    void operator()(const char* name, std::string& v) { Field(name, v); }
    void operator()(const char* name, Vec2& v) { Field(name, v); }
    void operator()(const char* name, Vec3& v) { Field(name, v); }
    void operator()(const char* name, Quat& v) { Field(name, v); }
    void operator()(const char* name, Color& v) { Field(name, v); }
    void operator()(const char* name, Rect& v) { Field(name, v); }
    void operator()(const char* name, TemplateRef& v) { Field(name, v); }
    void operator()(const char* name, EventBinding& v) { Field(name, v); }

    template <class T>
    void operator()(const char* name, Ref<T>& r) {
        RefField(name, r, &CastRef<T>);
    }
    template <class T>
    requires std::is_base_of_v<DataAsset, T>
    void operator()(const char* name, T*& asset) {
        DataAsset* a = asset;
        AssetField(name, a, [](DataAsset* d) { return dynamic_cast<T*>(d) != nullptr; });
        asset = static_cast<T*>(a);
    }
    template <class T>
    requires requires(T& t, Fields& f) { t.Serialize(f); }
    void operator()(const char* name, T& s) {
        if (EnterObject(name)) {
            s.Serialize(*this);
            ExitObject();
        }
    }
    template <class T>
    requires std::is_enum_v<T>
    void operator()(const char* name, T& e) {
        int v = static_cast<int>(e);
        Field(name, v);
        e = static_cast<T>(v);
    }
    template <class T>
    void operator()(const char* name, std::vector<T>& list) {
        size_t n = list.size();
        if (!EnterList(name, n)) return;
        if (Loading()) list.resize(n);
        for (size_t i = 0; i < n && i < list.size(); ++i) {
            EnterElement(i);
            ElementField(list[i]);
            ExitElement();
        }
        ExitList();
    }

    // A place, size or speed that the physics world must be able to take: when loading, a value that is not
    // finite or lies beyond ±limit (per coordinate) is refused with the loader's message, and the field keeps
    // the value it had.
    void Bounded(const char* name, float& v, float limit = WORLD_LIMIT);
    void Bounded(const char* name, Vec2& v, float limit = WORLD_LIMIT);
    void Bounded(const char* name, Vec3& v, float limit = WORLD_LIMIT);
    void Bounded(const char* name, std::vector<Vec2>& v, float limit = WORLD_LIMIT);

    // An enumeration read by name or by value.
    template <class E>
    void Enum(const char* name, E& e, std::initializer_list<std::pair<const char*, E>> names) {
        EnumNames table;
        for (auto& [n, v] : names) table.emplace_back(n, static_cast<int>(v));
        int v = static_cast<int>(e);
        EnumField(name, v, table);
        e = static_cast<E>(v);
    }

protected:
    // Told of a value that Bounded refused (the loader names the file and the path); others ignore it.
    virtual void Refuse(const char* /*name*/, const std::string& /*why*/) {}

private:
    template <class T>
    void ElementField(T& v) {
        (*this)(nullptr, v);
    }
    void ElementField(std::vector<bool>::reference) = delete;
};

// A plain value carried by bindable events and animation events.
using Value = std::variant<std::monostate, bool, int, float, std::string>;

// A bindable event: persistent calls set in scene data (target object, component type, method, argument)
// plus listeners added from code.
class EventBinding {
public:
    struct Call {
        Ref<GameObject> target;
        std::string component;
        std::string method;
        Value argument;        // used when the call is static (set in data)
        bool dynamic = false;  // pass the invocation's value instead of `argument`
    };
    std::vector<Call> calls;

    int AddListener(std::function<void(const Value&)> f);
    int AddListener(std::function<void()> f);
    void RemoveListener(int id);
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }
    // Calls every persistent call, then every listener, in the order they were added.
    void Invoke(const Value& v = {}) const;

private:
    std::vector<std::pair<int, std::function<void(const Value&)>>> listeners_;
    int nextId_ = 1;
};

}  // namespace Engine
