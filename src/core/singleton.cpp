/*
 * Turns a runtime type into a short name: the registered component name after its last dot, else
 * the demangled C++ name after its last "::".
 */
#include "core/singleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeindex>

namespace Quorbel::Utilities {

std::string ShortTypeName(const std::type_info& type) {
    std::string name;
    if (const Engine::ComponentTypeInfo* info = Engine::TypeRegistry::FindComponentType(std::type_index(type))) {
        name = info->name;
        if (size_t dot = name.rfind('.'); dot != std::string::npos) name = name.substr(dot + 1);
        return name;
    }
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    name = status == 0 && demangled ? demangled : type.name();
    // The demangler allocates its result with malloc, so it is freed here, after the copy into
    // name; freeing null is harmless.
    std::free(demangled);
    if (size_t colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

}  // namespace Quorbel::Utilities
