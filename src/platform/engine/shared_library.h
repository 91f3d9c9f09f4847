#pragma once
// A shared library opened while the program runs, for what only some runs need: linking it would make every
// start load it and all it depends on (the sound mixer and the web library bring some forty libraries, which
// a headless run never uses). Once opened it stays loaded for the rest of the process: threads and exit
// handlers it started may outlive whoever opened it.
#include <initializer_list>
#include <string>

namespace Engine {

class SharedLibrary {
public:
    // Opens the first of `names` (run-time names of one library) that loads; error() says why none did.
    explicit SharedLibrary(std::initializer_list<const char*> names);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool loaded() const { return handle_ != nullptr; }
    const std::string& error() const { return error_; }

    // Points `fn` at the library's function `name`; false, with the reason in error(), when it has none.
    template <class F>
    bool Bind(F*& fn, const char* name) {
        fn = reinterpret_cast<F*>(Symbol(name));
        return fn != nullptr;
    }

private:
    void* Symbol(const char* name);

    void* handle_ = nullptr;
    std::string error_;
};

}  // namespace Engine
