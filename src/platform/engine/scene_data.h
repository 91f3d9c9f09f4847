#pragma once
// Internal: parsed scene and template files, and the builder that turns them into objects. Only engine
// sources include this (it brings the JSON library).
//
// File format. A scene is {"objects": [NODE, ...]}; a template is one NODE. A NODE:
//   {"name": "Hero", "id": "hero", "active": true, "layer": "Character", "tag": "Player",
//    "position": [x, y, z], "rotation": [ex, ey, ez] or z, "scale": [x, y, z] or s,
//    "components": [{"type": "PullThePinGame.Hero", "enabled": true, "fields": {...}}],
//    "children": [NODE, ...]}
// or, to place a template: {"template": "Characters/Hero", "name": ..., "position": ...,
//    "overrides": {"PullThePinGame.Hero": {...}, "Model/Face:Engine.SpriteRenderer": {...}},
//    "components": [...extra...], "children": [...extra...]}
// Field values: numbers, strings, booleans, [x, y(, z)] vectors, [r, g, b(, a)] or "#RRGGBB(AA)" colours,
// enums by name or value, lists, references {"ref": "id", "path": "Child/Sub", "component": "Type"} (or
// "id" alone), templates by path, data assets by name, and events
// [{"target": REF, "component": "Type", "method": "Name", "arg": value, "dynamic": false}].
// An id names an object within its own file; a reference reaches into a placed template through "path".
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace Engine {

class GameObject;
class Transform;
class Scene;

struct TemplateData {
    std::string path;
    nlohmann::json root;
};

struct SceneData {
    std::string name;
    nlohmann::json root;
};

// Parses a file's text; on a syntax error returns nullptr and logs "<file>: <message>".
std::shared_ptr<TemplateData> ParseTemplate(const std::string& path, const std::string& text);
std::shared_ptr<SceneData> ParseScene(const std::string& name, const std::string& text);
bool ReadTextFile(const std::string& path, std::string& out);

// Builds every object of a scene into `scene` (awake and enabled when done).
void BuildScene(const SceneData& data, Scene& scene);
// Builds one template instance under `parent` (or at the root of the active scene).
GameObject* BuildTemplate(const TemplateData& data, Transform* parent);

}  // namespace Engine
