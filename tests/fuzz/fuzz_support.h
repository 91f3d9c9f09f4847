#pragma once
// Shared set-up of the fuzz targets: one headless engine per fuzzing process with its own data folder, and a
// quiet log (every input would otherwise print its complaint).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/engine/engine.h"

namespace Fuzz {

inline std::filesystem::path DataDir() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("quartet-fuzz-" + std::to_string(::getpid()));
        std::filesystem::remove_all(d);
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

inline void QuietLog() {
    Engine::Log::SetSink([](Engine::LogLevel, std::string_view) {});
}

// The engine the target runs its inputs in; made on first use and never destroyed: the fuzzer ends the
// process from exit handlers, after the engine's own static tables are gone.
inline Engine::Runtime& Runtime() {
    static Engine::Runtime* runtime = [] {
        QuietLog();
        Engine::RuntimeOptions o;
        o.persistentDataPath = DataDir().string();
        return new Engine::Runtime(o);
    }();
    return *runtime;
}

inline std::string Text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A broken invariant: abort so that the fuzzer keeps the input.
inline void Require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

}  // namespace Fuzz
