/*
 * Keeps a scene's root objects and gives each new scene the next handle, counting up from 1.
 */
#include "platform/engine/scene.h"

#include "platform/engine/game_object.h"

namespace Engine {

namespace {
int nextHandle = 1;
}

Scene::Scene(std::string name, int buildIndex)
    : name_(std::move(name)), buildIndex_(buildIndex), handle_(nextHandle++) {
    NoteSceneTreeChange();
}

// Roots are destroyed one at a time, the last one first.
Scene::~Scene() {
    NoteSceneTreeChange();
    while (!roots_.empty()) roots_.pop_back();
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (auto& r : roots_) out.push_back(r.get());
    return out;
}

}  // namespace Engine
