#pragma once
// Registered types: components and data assets by their dotted names (as scene files name them), and the
// methods that bindable events and animation events may call by name.
//
//   QUARTET_COMPONENT(PullThePinGame::Pin, "PullThePinGame.Pin", PullThePinGame::GameItem);
//   QUARTET_METHOD(PullThePinGame::Pin, "OnClick", &PullThePinGame::Pin::OnClick);
//   QUARTET_DATA_ASSET(Quorbel::GameInfo, "GameInfo");
//
// Use the macros at namespace scope in a .cpp file. The base names the registered parent type (or
// Engine::Component), so methods registered on a base are found on derived components.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace Engine {

class DataAsset;

using MethodFn = std::function<void(Component&, const Value&)>;

struct ComponentTypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::type_index base = typeid(void);
    std::function<std::unique_ptr<Component>()> factory;  // empty for abstract types
};

class TypeRegistry {
public:
    template <class T, class Base>
    static bool RegisterComponent(const char* name) {
        static_assert(std::is_base_of_v<Component, T>);
        std::function<std::unique_ptr<Component>()> f;
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            f = [] { return std::unique_ptr<Component>(new T()); };
        }
        AddComponentType(ComponentTypeInfo{name, typeid(T), typeid(Base), std::move(f)});
        return true;
    }
    template <class T>
    static bool RegisterDataAsset(const char* name) {
        AddDataAssetType(name, typeid(T), [] { return std::unique_ptr<DataAsset>(new T()); });
        return true;
    }
    template <class C, class... A>
    static bool RegisterMethod(const char* method, void (C::*fn)(A...)) {
        static_assert(sizeof...(A) <= 1, "a bindable method takes no argument or one");
        MethodFn call = [fn](Component& c, const Value& v) {
            auto& self = static_cast<C&>(c);
            if constexpr (sizeof...(A) == 0) {
                (void)v;
                (self.*fn)();
            } else {
                (self.*fn)(ValueAs<std::decay_t<A>...>(v));
            }
        };
        AddMethod(typeid(C), method, std::move(call));
        return true;
    }

    static const ComponentTypeInfo* FindComponentType(const std::string& name);
    static const ComponentTypeInfo* FindComponentType(std::type_index type);
    static std::unique_ptr<Component> CreateComponent(const std::string& name);
    static std::unique_ptr<DataAsset> CreateDataAsset(const std::string& name);
    // The registered name of a component's most derived registered type.
    static std::string NameOf(const Component& c);
    // Whether `c` is of the registered type `typeName` or derives from it.
    static bool IsOfType(const Component& c, const std::string& typeName);
    // Finds `method` on the type chain of `c`; nullptr when it offers none.
    static const MethodFn* FindMethod(const Component& c, const std::string& method);
    static std::vector<std::string> ComponentTypeNames();

    template <class T>
    static T ValueAs(const Value& v) {
        if constexpr (std::is_same_v<T, bool>) {
            if (auto* b = std::get_if<bool>(&v)) return *b;
            if (auto* i = std::get_if<int>(&v)) return *i != 0;
            return false;
        } else if constexpr (std::is_same_v<T, int>) {
            if (auto* i = std::get_if<int>(&v)) return *i;
            if (auto* f = std::get_if<float>(&v)) return static_cast<int>(*f);
            if (auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
            return 0;
        } else if constexpr (std::is_same_v<T, float>) {
            if (auto* f = std::get_if<float>(&v)) return *f;
            if (auto* i = std::get_if<int>(&v)) return static_cast<float>(*i);
            return 0.0f;
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (auto* s = std::get_if<std::string>(&v)) return *s;
            return std::string();
        } else if constexpr (std::is_same_v<T, Value>) {
            return v;
        } else {
            static_assert(sizeof(T) == 0, "unsupported bindable argument type");
        }
    }

private:
    static void AddComponentType(ComponentTypeInfo info);
    static void AddDataAssetType(const char* name, std::type_index type,
                                 std::function<std::unique_ptr<DataAsset>()> f);
    static void AddMethod(std::type_index type, const char* method, MethodFn fn);
};

}  // namespace Engine

#define QUARTET_CONCAT_(a, b) a##b
#define QUARTET_CONCAT(a, b) QUARTET_CONCAT_(a, b)
#define QUARTET_COMPONENT(Type, Name, Base)                                                \
    [[maybe_unused]] static const bool QUARTET_CONCAT(quartetRegComponent_, __COUNTER__) = \
        ::Engine::TypeRegistry::RegisterComponent<Type, Base>(Name)
#define QUARTET_METHOD(Type, Name, Fn)                                                  \
    [[maybe_unused]] static const bool QUARTET_CONCAT(quartetRegMethod_, __COUNTER__) = \
        ::Engine::TypeRegistry::RegisterMethod<Type>(Name, Fn)
#define QUARTET_DATA_ASSET(Type, Name)                                                 \
    [[maybe_unused]] static const bool QUARTET_CONCAT(quartetRegAsset_, __COUNTER__) = \
        ::Engine::TypeRegistry::RegisterDataAsset<Type>(Name)
