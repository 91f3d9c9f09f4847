/*
 * Opens a library under the first name that loads and looks up its functions, keeping the reason
 * for a failure in error_.
 */
#include "platform/engine/shared_library.h"

#include <dlfcn.h>

namespace Engine {

SharedLibrary::SharedLibrary(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        // RTLD_NOW makes unresolved functions fail here, not at their first call.
        handle_ = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (handle_) {
            error_.clear();
            return;
        }
        const char* why = dlerror();
        error_ = why ? why : std::string("cannot open ") + name;
    }
    if (names.size() == 0) error_ = "no library named";
}

void* SharedLibrary::Symbol(const char* name) {
    if (!handle_) return nullptr;
    // Clears any older error, so the text read below belongs to this lookup.
    dlerror();
    void* symbol = dlsym(handle_, name);
    if (!symbol) {
        const char* why = dlerror();
        error_ = why ? why : std::string("no ") + name + " in the library";
    }
    return symbol;
}

}  // namespace Engine
