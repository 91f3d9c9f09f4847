// Reading and writing the kept files: the shipped configuration record decoded with its depth bound, the
// preference file written and read back, and game.bin saved by atomic replace.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include "backend/game_config.h"
#include "backend/record_io.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/prefs_file.h"

namespace {
std::filesystem::path BenchDir() {
    auto dir =
        std::filesystem::temp_directory_path() / ("quartet-bench-storage-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}
}  // namespace

// The shipped default configuration (data.bin) decoded into its record.
static void BM_DecodeShippedConfig(benchmark::State& state) {
    auto bytes = Engine::RecordFile::ReadAll(std::string(QUARTET_SOURCE_DIR) +
                                             "/assets/StreamingAssets/Config/data.bin");
    if (!bytes) {
        state.SkipWithError("no data.bin");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(Quorbel::ConvertByteArrayToSerializeObject<Quorbel::GameConfig>(*bytes));
}
BENCHMARK(BM_DecodeShippedConfig);

// A preference file of 200 entries (ints, floats and texts, some not UTF-8) formatted and parsed again.
static void BM_PrefsFileRoundTrip(benchmark::State& state) {
    Engine::PrefsFile::Values values;
    for (int i = 0; i < 200; ++i) {
        std::string key = "key_" + std::to_string(i);
        if (i % 3 == 0)
            values[key] = i;
        else if (i % 3 == 1)
            values[key] = i * 0.5f;
        else
            values[key] = (i % 2 ? std::string("12\xe5") : std::string("text ")) + std::to_string(i);
    }
    for (auto _ : state) {
        Engine::PrefsFile::Values back;
        Engine::PrefsFile::Parse(Engine::PrefsFile::Format(values), back);
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_PrefsFileRoundTrip)->Unit(benchmark::kMicrosecond);

// game.bin with 300 completed levels written by atomic replace (flushed to disk, folder synced).
static void BM_SaveGameBin(benchmark::State& state) {
    std::string bytes(4 + 16 * 300, '\x5a');
    std::string path = (BenchDir() / "game.bin").string();
    for (auto _ : state) benchmark::DoNotOptimize(Engine::WriteFileAtomically(path, bytes));
    std::filesystem::remove_all(BenchDir());
}
BENCHMARK(BM_SaveGameBin)->Unit(benchmark::kMillisecond);
