/*
 * Brings one level up in the current engine runtime and steps it to its end. Begin finds the
 * level's controller, gives it a frame and starts the game; PlayScript then attaches the input
 * script, and RunToEnd steps the engine while watching both. Begin must succeed first, since the
 * end, the win and the elapsed time all depend on the controller and start time it stores.
 */
#include "app/level_host.h"

#include "game/base_game.h"
#include "platform/engine/engine.h"
#include "platform/input/input_script.h"

namespace Quartet {

struct LevelHost::State {
    Engine::Ref<BaseGame::BaseGame> controller;
    std::unique_ptr<Engine::ScriptPlayer> script;
};

LevelHost::LevelHost() : state_(std::make_unique<State>()) {}
// Defined here because the unique_ptr needs the complete State to delete it.
LevelHost::~LevelHost() = default;

BaseGame::BaseGame* LevelHost::FindController(Engine::Scene* scene) {
    if (!scene) return nullptr;
    // The first match in root order wins.
    for (Engine::GameObject* root : scene->GetRootGameObjects())
        if (auto* c = root->GetComponentInChildren<BaseGame::BaseGame>()) return c;
    return nullptr;
}

bool LevelHost::Begin(const std::string& level, std::string* error) {
    Engine::Scene* scene = Engine::SceneManager::LoadScene(level, true);
    if (!scene) {
        if (error) *error = "no level named " + level;
        return false;
    }
    return Begin(scene, level, error);
}

bool LevelHost::Begin(Engine::Scene* scene, const std::string& level, std::string* error) {
    scene_ = scene;
    BaseGame::BaseGame* found = FindController(scene_);
    if (!found) {
        if (error) *error = "level " + level + " has no level controller";
        return false;
    }
    state_->controller = found;
    // The controller and its items get their first frame before the level begins, as in the game.
    Engine::Runtime::Current().Step();
    // The step ran game code, which may have destroyed the controller.
    if (!state_->controller) {
        if (error) *error = "the level controller of " + level + " went away";
        return false;
    }
    state_->controller->BeginGame(false);
    // Taken after that first frame, so Elapsed does not count it.
    beganAt_ = Engine::Time::timeAsDouble();
    return true;
}

bool LevelHost::PlayScript(const std::string& path, std::string* error) {
    Engine::InputScript script;
    // A failed load returns before the assignment, so an earlier script stays in place.
    if (!Engine::InputScript::Load(path, script, error)) return false;
    state_->script = std::make_unique<Engine::ScriptPlayer>(std::move(script));
    return true;
}

BaseGame::BaseGame* LevelHost::controller() const {
    return state_->controller.get();
}

bool LevelHost::HasEnded() const {
    return state_->controller && state_->controller->HasEnd();
}
bool LevelHost::Won() const {
    return state_->controller && state_->controller->HasWon();
}
double LevelHost::Elapsed() const {
    return Engine::Time::timeAsDouble() - beganAt_;
}

bool LevelHost::RunToEnd(float maxSeconds, float afterScriptSeconds) {
    auto& rt = Engine::Runtime::Current();
    double scriptDoneAt = -1;
    // A vanished controller also stops the loop, as HasEnded would then stay false until the time
    // limit.
    while (!HasEnded() && Elapsed() < maxSeconds && state_->controller) {
        rt.Step();
        // A negative grace turns the early stop off; having no script counts as a finished one.
        if (afterScriptSeconds < 0 || (state_->script && !state_->script->finished())) continue;
        // Set once, on the first frame that finds the script finished. Finished at 12 s with a
        // grace of 10, the loop stops at about 22 s, unless the level ends or maxSeconds comes
        // first.
        if (scriptDoneAt < 0) scriptDoneAt = Elapsed();
        if (Elapsed() - scriptDoneAt >= afterScriptSeconds) break;
    }
    return HasEnded();
}

}  // namespace Quartet
