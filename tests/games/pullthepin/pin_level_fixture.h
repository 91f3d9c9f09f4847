#pragma once
// Small pin-pulling scenes built in code: ground blocks, characters without art, pins, drops and the
// controller, loaded into a headless engine. A test places what it needs, loads, begins and steps.
#include <nlohmann/json.hpp>

#include <string>

#include "games/pullthepin/character.h"
#include "games/pullthepin/game.h"
#include "games/pullthepin/pin.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_fixture.h"

namespace PinFixture {

using json = nlohmann::json;

inline json Ref(const std::string& id, const std::string& path = "") {
    json r{{"ref", id}};
    if (!path.empty()) r["path"] = path;
    return r;
}

inline json Comp(const std::string& type, json fields = json::object()) {
    return json{{"type", type}, {"fields", std::move(fields)}};
}

// A static block on the layer "Ground" (or another), centred at (x, y).
inline json Block(const std::string& name, float x, float y, float w, float h,
                  const std::string& layer = "Ground", bool trigger = false) {
    return json{{"name", name},
                {"id", name},
                {"layer", layer},
                {"position", {x, y, 0}},
                {"components",
                 json::array({Comp("Engine.BoxCollider2D", {{"size", {w, h}}, {"isTrigger", trigger}})})}};
}

// A character of the given registered type standing with its feet at (x, y).
inline json Person(const std::string& id, const std::string& type, float x, float y, float speed,
                   float dir = 1, json extra = json::object(), const std::string& layer = "Character") {
    json fields{{"speed", speed},
                {"direction", {dir, 0}},
                {"leftPosition", Ref(id, "L")},
                {"rightPosition", Ref(id, "R")},
                {"display", Ref(id, "Display")},
                {"deadFXPoint", Ref(id, "Display")}};
    for (auto& [k, v] : extra.items()) fields[k] = v;
    return json{
        {"name", id},
        {"id", id},
        {"layer", layer},
        {"position", {x, y + 0.5f, 0}},
        {"components", json::array({Comp("Engine.Rigidbody2D", {{"freezeRotation", true}}),
                                    Comp("Engine.BoxCollider2D", {{"size", {0.6, 1.0}}, {"friction", 0.0}}),
                                    Comp("Engine.BoxCollider2D", {{"size", {0.8, 1.4}}, {"isTrigger", true}}),
                                    Comp(type, fields)})},
        {"children",
         json::array({json{{"name", "L"}, {"position", {-0.55, 0.1, 0}}},
                      json{{"name", "R"}, {"position", {0.55, 0.1, 0}}}, json{{"name", "Display"}}})}};
}

// A horizontal pin whose head is at (x, y) and whose bar runs `length` away from the pull direction; pulled
// by `pull` units (negative: to the left). Its target point is a sibling so that it stays put.
inline json PinNodes(const std::string& id, float x, float y, float length, float pull, bool elevator = false,
                     json extra = json::object(), const std::string& type = "PullThePinGame.Pin") {
    float side = pull < 0 ? -1.0f : 1.0f;
    json fields{
        {"IsElevator", elevator},       {"targetPoint", Ref(id + "T")},
        {"startPin", Ref(id, "Start")}, {"endPin", Ref(id, "End")},
        {"knot", Ref(id, "Knot")},      {"knotColors", json::array({"#33cc33", "#cc3333", "#888888"})}};
    for (auto& [k, v] : extra.items()) fields[k] = v;
    json pin{
        {"name", id},
        {"id", id},
        {"layer", "PinBody"},
        {"position", {x, y, 0}},
        {"components",
         json::array(
             {Comp("Engine.Rigidbody2D", {{"bodyType", "KINEMATIC"}}),
              Comp("Engine.BoxCollider2D", {{"size", {length, 0.2}}, {"offset", {-side * length / 2, 0}}}),
              Comp("Engine.BoxCollider2D",
                   {{"size", {length + 0.1, 0.3}}, {"offset", {-side * length / 2, 0}}, {"isTrigger", true}}),
              Comp(type, fields)})},
        {"children",
         json::array({json{{"name", "Start"}, {"children", json::array({json{{"name", "Tip"}}})}},
                      json{{"name", "End"}, {"position", {-side * length, 0, 0}}}, json{{"name", "Knot"}}})}};
    json target{{"name", id + "T"}, {"id", id + "T"}, {"position", {x + pull, y, 0}}};
    return json::array({pin, target});
}

// The controller with its two parents; `characters` and `pins` are placed under them.
inline json Level(json characters, json pins, json others = json::array(), json gameFields = json::object()) {
    json fields{{"charactersParent", Ref("chars")}, {"pinsParent", Ref("pins")}};
    for (auto& [k, v] : gameFields.items()) fields[k] = v;
    json objects = json::array();
    objects.push_back(json{{"name", "Game"},
                           {"id", "game"},
                           {"components", json::array({Comp("PullThePinGame.Game", fields)})}});
    objects.push_back(json{{"name", "Characters"}, {"id", "chars"}, {"children", std::move(characters)}});
    json pinChildren = json::array();
    for (auto& p : pins) {
        if (p.is_array())
            for (auto& q : p) pinChildren.push_back(q);
        else
            pinChildren.push_back(p);
    }
    objects.push_back(json{{"name", "Pins"}, {"id", "pins"}, {"children", std::move(pinChildren)}});
    for (auto& o : others) objects.push_back(o);
    return json{{"objects", objects}};
}

}  // namespace PinFixture

// A headless engine with helpers to find things in the loaded level and to begin it.
class PinLevelTest : public EngineTest {
protected:
    PullThePinGame::Game* LoadLevel(const nlohmann::json& scene) {
        Engine::Scene* s = Load(scene.dump());
        if (!s) return nullptr;
        Step(1);
        game = Engine::FindObjectOfType<PullThePinGame::Game>();
        return game;
    }
    void Begin() {
        ASSERT_NE(game, nullptr);
        game->BeginGame(false);
    }
    template <class T>
    T* Find(const std::string& name) {
        for (T* t : Engine::FindObjectsOfType<T>(true))
            if (t->gameObject().name() == name) return t;
        return nullptr;
    }
    Engine::GameObject* Object(const std::string& name) {
        for (Engine::Transform* t : Engine::FindObjectsOfType<Engine::Transform>(true))
            if (t->gameObject().name() == name) return &t->gameObject();
        return nullptr;
    }
    // Physics steps run at 0.02 s; frames at 1/60 s.
    void StepSeconds(float s) { runtime->StepSeconds(s); }

    PullThePinGame::Game* game = nullptr;
};
