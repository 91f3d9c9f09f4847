// Scenes, templates and data assets share one JSON format and one loader: any text must load or be refused
// with a message, never crash, and a loaded scene must unload cleanly.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine::Runtime& runtime = Fuzz::Runtime();
    const std::string json = Fuzz::Text(data, size);
    if (Engine::Scene* scene = Engine::SceneManager::LoadSceneFromJson("Fuzzed", json)) {
        runtime.Step();
        Engine::SceneManager::UnloadScene(scene);
    }
    Engine::TemplateRef t = Engine::Resources::TemplateFromJson("Fuzzed/Template", json);
    if (Engine::GameObject* go = Engine::Instantiate(t)) Engine::Destroy(go);
    Engine::Assets::LoadFromJson("FuzzedAsset", json);
    runtime.Step();
    return 0;
}
