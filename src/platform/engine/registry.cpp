/*
 * Keeps the tables that map names and C++ types to component factories, data asset factories and
 * callable methods. Registration fills them, usually from static initializers, and lookups by type
 * go through the type's name to its single ComponentTypeInfo. Questions about inheritance are
 * answered by following each entry's base type from the most derived class upwards.
 */
#include "platform/engine/registry.h"

#include <map>
#include <unordered_map>

#include "platform/engine/data_asset.h"

namespace Engine {

namespace {
struct Tables {
    std::map<std::string, ComponentTypeInfo> byName;
    std::unordered_map<std::type_index, std::string> nameByType;
    std::unordered_map<std::type_index, std::unordered_map<std::string, MethodFn>> methods;
    std::map<std::string, std::pair<std::type_index, std::function<std::unique_ptr<DataAsset>()>>> assets;
};
// Built on first call, so registrations from static initializers in other files work in whatever
// order those run.
Tables& T() {
    static Tables t;
    return t;
}
}  // namespace

void TypeRegistry::AddComponentType(ComponentTypeInfo info) {
    // The name must be copied here before the next line moves info away. Registering a name again
    // replaces its earlier entry.
    T().nameByType[info.type] = info.name;
    T().byName[info.name] = std::move(info);
}

void TypeRegistry::AddDataAssetType(const char* name, std::type_index type,
                                    std::function<std::unique_ptr<DataAsset>()> f) {
    // operator[] would not do here, because std::type_index has no default constructor.
    T().assets.insert_or_assign(name, std::make_pair(type, std::move(f)));
}

void TypeRegistry::AddMethod(std::type_index type, const char* method, MethodFn fn) {
    T().methods[type][method] = std::move(fn);
}

const ComponentTypeInfo* TypeRegistry::FindComponentType(const std::string& name) {
    auto it = T().byName.find(name);
    return it == T().byName.end() ? nullptr : &it->second;
}

const ComponentTypeInfo* TypeRegistry::FindComponentType(std::type_index type) {
    auto it = T().nameByType.find(type);
    return it == T().nameByType.end() ? nullptr : FindComponentType(it->second);
}

std::unique_ptr<Component> TypeRegistry::CreateComponent(const std::string& name) {
    const ComponentTypeInfo* info = FindComponentType(name);
    // Abstract types are registered without a factory, and calling an empty std::function would
    // throw.
    if (!info || !info->factory) return nullptr;
    return info->factory();
}

std::unique_ptr<DataAsset> TypeRegistry::CreateDataAsset(const std::string& name) {
    auto it = T().assets.find(name);
    if (it == T().assets.end()) return nullptr;
    return it->second.second();
}

std::string TypeRegistry::NameOf(const Component& c) {
    // Matches the exact dynamic type only; a class that is not registered itself gets the
    // implementation-defined typeid name, even if its base is registered.
    if (const ComponentTypeInfo* info = FindComponentType(std::type_index(typeid(c)))) return info->name;
    return typeid(c).name();
}

bool TypeRegistry::IsOfType(const Component& c, const std::string& typeName) {
    const ComponentTypeInfo* info = FindComponentType(std::type_index(typeid(c)));
    // Climbs one base per turn until the name matches or a base is not registered. The limit of 32
    // ends the walk should the registered bases form a loop.
    for (int guard = 0; info && guard < 32; ++guard) {
        if (info->name == typeName) return true;
        if (info->base == info->type) break;
        info = FindComponentType(info->base);
    }
    return false;
}

const MethodFn* TypeRegistry::FindMethod(const Component& c, const std::string& method) {
    std::type_index type = typeid(c);
    for (int guard = 0; guard < 32; ++guard) {
        // The derived type is searched before its base, so a method registered on both resolves to
        // the derived one. Methods are found even on a type that is not registered as a component,
        // but climbing further needs its ComponentTypeInfo.
        auto mt = T().methods.find(type);
        if (mt != T().methods.end()) {
            auto it = mt->second.find(method);
            if (it != mt->second.end()) return &it->second;
        }
        const ComponentTypeInfo* info = FindComponentType(type);
        if (!info || info->base == type) break;
        type = info->base;
    }
    return nullptr;
}

std::vector<std::string> TypeRegistry::ComponentTypeNames() {
    std::vector<std::string> out;
    // byName is an ordered map, so the names come out sorted.
    for (auto& [n, _] : T().byName) out.push_back(n);
    return out;
}

}  // namespace Engine
