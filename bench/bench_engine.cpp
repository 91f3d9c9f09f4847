// The engine's own overhead: one frame over 10,000 active components on one scene (goal: under 50 ns per
// component per frame), and loading a 500-object scene from JSON (goal: under 20 ms).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/engine.h"

namespace {

// The cheapest useful behaviour: the loop's cost dominates.
class Ticker : public Engine::Component {
public:
    void Update() override { ++ticks; }
    void LateUpdate() override { ++ticks; }
    void FixedUpdate() override { ++ticks; }
    static inline uint64_t ticks = 0;
};

}  // namespace

QUARTET_COMPONENT(Ticker, "Bench.Ticker", Engine::Component);

namespace {

std::unique_ptr<Engine::Runtime> MakeRuntime() {
    Engine::RuntimeOptions o;
    o.persistentDataPath =
        (std::filesystem::temp_directory_path() / ("quartet-bench-" + std::to_string(::getpid()))).string();
    return std::make_unique<Engine::Runtime>(o);
}

void BM_FrameLoop(benchmark::State& state) {
    const int components = static_cast<int>(state.range(0));
    auto runtime = MakeRuntime();
    Engine::Scene* scene = Engine::SceneManager::CreateScene("Bench");
    // 1,000 objects of 10 components each, half of them nested one level, as level scenes are.
    const int perObject = 10;
    Engine::GameObject* group = nullptr;
    for (int i = 0; i < components / perObject; ++i) {
        Engine::GameObject* go = (i % 2 == 0 || !group)
                                     ? Engine::GameObject::CreateInScene("O", scene)
                                     : Engine::GameObject::Create("C", &group->transform());
        if (i % 2 == 0) group = go;
        for (int c = 0; c < perObject; ++c) go->AddComponent<Ticker>();
    }
    runtime->StepFrames(2);  // every Start done
    for (auto _ : state) runtime->Step();
    // Seconds per component per frame (shown with an SI prefix: "13n" is 13 ns).
    state.counters["per_component"] = benchmark::Counter(
        components, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(Ticker::ticks);
}
BENCHMARK(BM_FrameLoop)->Arg(10000)->Unit(benchmark::kMicrosecond);

std::string SceneJson(int objects) {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < objects; ++i) {
        if (i) s += ",";
        s += R"({"name": "Obj)" + std::to_string(i) + R"(", "id": "o)" + std::to_string(i) +
             R"(", "position": [)" + std::to_string(i % 20) + ", " + std::to_string(i / 20) +
             R"(, 0], "rotation": 15, "scale": 1.5, "components": [{"type": "Bench.Ticker"}])";
        // Every fifth object has a child, as items with a visual do.
        if (i % 5 == 0)
            s += R"(, "children": [{"name": "Visual", "components": [{"type": "Bench.Ticker"}]}])";
        s += "}";
    }
    return s + "]}";
}

void BM_LoadScene500(benchmark::State& state) {
    auto runtime = MakeRuntime();
    const std::string json = SceneJson(500);
    for (auto _ : state) {
        Engine::Scene* s = Engine::SceneManager::LoadSceneFromJson("Bench500", json, /*additive=*/true);
        benchmark::DoNotOptimize(s);
        state.PauseTiming();
        Engine::SceneManager::UnloadScene(s);
        runtime->Step();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadScene500)->Unit(benchmark::kMillisecond);

}  // namespace
