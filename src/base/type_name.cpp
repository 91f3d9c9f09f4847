/*
 * Turns a C++ type into readable text: a registered component gives its registered name, another
 * type its demangled one, and the short form is cut from the full one.
 */
#include "base/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "platform/engine/registry.h"

namespace Quorbel::Utilities {

namespace {
std::string Demangled(std::type_index type) {
    int status = 0;
    // __cxa_demangle returns a malloc buffer, so the pointer releases it with std::free; when
    // demangling fails, the raw name is used instead.
    std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    std::string name = status == 0 && text ? text.get() : type.name();
    // Template arguments keep their own "::"; only the outer name is rewritten.
    std::string out;
    int depth = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c == '<') ++depth;
        if (c == '>') --depth;
        if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            out += '.';
            ++i;
            continue;
        }
        out += c;
    }
    return out;
}
}  // namespace

std::string FullTypeName(std::type_index type) {
    if (const auto* info = Engine::TypeRegistry::FindComponentType(type)) return info->name;
    return Demangled(type);
}

std::string ShortTypeName(std::type_index type) {
    std::string full = FullTypeName(type);
    int depth = 0;
    size_t cut = 0;
    // Dots inside template arguments don't count: "A.Foo<B.C>" gives "Foo<B.C>", and a name
    // without an outer dot is returned whole.
    for (size_t i = 0; i < full.size(); ++i) {
        if (full[i] == '<') ++depth;
        if (full[i] == '>') --depth;
        if (depth == 0 && full[i] == '.') cut = i + 1;
    }
    return full.substr(cut);
}

}  // namespace Quorbel::Utilities
