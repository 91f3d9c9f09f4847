/*
 * Builds water-pipe scenes as JSON from the inside out: openings and hoses become children of pipe
 * nodes, and the pipes go under one parent beside a camera and the controller. Nodes refer to each
 * other by id and child path, so ids have to be unique within a scene, while the test class finds
 * components by type and object name. The test class turns the JSON into a running level and keeps
 * its controller for the other calls, so loading comes before any lookup or drag. Drags call the
 * hose's pointer handlers directly, with world positions filled in by hand.
 */
#pragma once
// Small water-pipe scenes built in code: pipes with inlets, outlets and hoses, without art, loaded into a
// headless engine. A test places what it needs, loads, begins and steps.
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

#include "games/waterpipe/connector.h"
#include "games/waterpipe/game.h"
#include "games/waterpipe/joint.h"
#include "games/waterpipe/loxo.h"
#include "games/waterpipe/pipe.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_fixture.h"
#include "platform/input/pointer_event.h"

namespace WaterFixture {

using json = nlohmann::json;

// Empty parts are left out of the reference: Ref("HoseA", "J3/WaterFX") gives only "ref" and
// "path", with no "component" key.
inline json Ref(const std::string& id, const std::string& path = "", const std::string& component = "") {
    json r{{"ref", id}};
    if (!path.empty()) r["path"] = path;
    if (!component.empty()) r["component"] = component;
    return r;
}
inline json Comp(const std::string& type, json fields = json::object()) {
    return json{{"type", type}, {"fields", std::move(fields)}};
}
// The spray does not start by itself, so a playing one shows that the game started it, and looping
// keeps it going until it is stopped. The default name has to match the "WaterFX" paths used by
// the openings and hoses below.
inline json Spray(const std::string& name = "WaterFX") {
    return json{{"name", name},
                {"components",
                 json::array({Comp("Engine.ParticleSystem",
                                   {{"looping", true}, {"playOnAwake", false}, {"rateOverTime", 30}})})}};
}
// A fixed opening; with `snap` it takes a hose (its snapping point's up axis points into the pipe).
inline json Opening(const std::string& id, float x, float y, bool snap, json flags = json::object()) {
    // The flags become the connector's own fields, for example {"IsEndConnector": true} for a
    // goal. waterFX is set after them and always points at this opening's own spray.
    json fields = flags;
    fields["waterFX"] = Ref(id, "WaterFX");
    json children = json::array({Spray()});
    // Without this child the opening has no collider at all, which is how the tests build plain
    // outlets.
    if (snap)
        children.push_back(json{
            {"name", "Snap"},
            {"layer", "InputPoint"},
            {"rotation", 180},
            {"components",
             json::array({Comp("Engine.BoxCollider", {{"size", {0.5, 0.5, 1}}, {"isTrigger", true}})})}});
    return json{{"name", id},
                {"id", id},
                {"position", {x, y, 0}},
                {"components", json::array({Comp("WaterPipeGame.Connector", fields)})},
                {"children", children}};
}
// A hose hanging from (x, y), its free end `length` below.
inline json Hose(const std::string& id, float x, float y, float length = 2.0f) {
    // Four joints from the root J0 to the free end J3, spaced evenly: with length 2 they hang at
    // 0, −0.67, −1.33 and −2.
    json joints = json::array();
    for (int j = 0; j < 4; ++j) {
        json ring = json::array();
        // Ten points at steps of 40°, so P9 (360°) lies on P0 and closes the ring. Code that
        // averages a ring should take nine points, or the seam counts twice.
        for (int k = 0; k < 10; ++k) {
            float a = k * 2.0f * 3.14159265f / 9.0f;
            ring.push_back(json{{"name", std::string("P").append(std::to_string(k))},
                                {"position", {0.1 * std::cos(a), 0, 0.1 * std::sin(a)}}});
        }
        json comps = json::array({Comp("WaterPipeGame.Joint", {{"IsLastBody", j == 3}})});
        // Only the free end has bodies and colliders, in both 3D and 2D. Its joint refers to the
        // body and touch zone on this same node, reached from the hose's id through the path J3,
        // so renaming the joints breaks these references.
        if (j == 3) {
            comps = json::array(
                {Comp("Engine.Rigidbody", {{"useGravity", true}}),
                 Comp("Engine.SphereCollider", {{"radius", 0.15}, {"isTrigger", true}}),
                 Comp("Engine.Rigidbody2D", {{"bodyType", "KINEMATIC"}}),
                 Comp("Engine.BoxCollider2D", {{"size", {0.9, 0.9}}, {"isTrigger", true}}),
                 Comp("WaterPipeGame.Joint", {{"IsLastBody", true},
                                              {"body", Ref(id, "J3", "Engine.Rigidbody")},
                                              {"touchZone", Ref(id, "J3", "Engine.BoxCollider2D")}})});
            ring.push_back(Spray());
        }
        joints.push_back(json{{"name", std::string("J").append(std::to_string(j))},
                              {"position", {0, -length * j / 3.0f, 0}},
                              {"components", comps},
                              {"children", ring}});
    }
    json points = json::array();
    for (int j = 0; j < 4; ++j)
        points.push_back(Ref(id, std::string("J").append(std::to_string(j)), "WaterPipeGame.Joint"));
    // childPoints runs from root to free end, with startPoint its first node and lastBody its
    // last. MAX_LENGTH equals the built length, so a new hose already hangs at full reach.
    return json{{"name", id},
                {"id", id},
                {"position", {x, y, 0}},
                {"components",
                 json::array({Comp("Engine.MeshFilter"), Comp("Engine.MeshRenderer"),
                              Comp("WaterPipeGame.Loxo", {{"childPoints", points},
                                                          {"lastBody", Ref(id, "J3", "WaterPipeGame.Joint")},
                                                          {"startPoint", Ref(id, "J0")},
                                                          {"MAX_LENGTH", length},
                                                          {"waterFX", Ref(id, "J3/WaterFX")}})})},
                {"children", joints}};
}
// A pipe holding the given openings (by id, in order).
inline json PipeNode(const std::string& id, json openings, bool start = false) {
    json refs = json::array();
    for (auto& o : openings) {
        // The kind is read from the last component, so the Loxo has to stay last in the hose's
        // list, after the mesh components. An opening has a single component, its connector.
        bool hose = o["components"].back()["type"] == "WaterPipeGame.Loxo";
        refs.push_back(Ref(o["id"], "", hose ? "WaterPipeGame.Loxo" : "WaterPipeGame.Connector"));
    }
    // The pipe node sets no position, so the coordinates given to its openings and hoses serve as
    // world coordinates in the tests.
    return json{{"name", id},
                {"id", id},
                {"components",
                 json::array({Comp("WaterPipeGame.Pipe", {{"connectors", refs}, {"IsStartPipe", start}})})},
                {"children", openings}};
}
inline json Level(json pipes, json others = json::array(), json gameFields = json::object()) {
    // PipesParent is written after the caller's fields, so a test can add fields such as endPos
    // but cannot redirect the parent.
    json fields = gameFields;
    fields["PipesParent"] = Ref("pipes");
    json objects =
        json::array({json{{"name", "Camera"},
                          {"tag", "MainCamera"},
                          {"position", {0, 0, -10}},
                          {"components", json::array({Comp("Engine.Camera", {{"orthographicSize", 8}})})}},
                     json{{"name", "Game"},
                          {"id", "game"},
                          {"components", json::array({Comp("WaterPipeGame.Game", fields)})}},
                     json{{"name", "Pipes"}, {"id", "pipes"}, {"children", pipes}}});
    for (auto& o : others) objects.push_back(o);
    return json{{"objects", objects}};
}

}  // namespace WaterFixture

class WaterLevelTest : public EngineTest {
protected:
    // Returns null when the scene does not load, so callers assert on the result. One frame runs
    // before the controller is looked up; with `begin` false the level stays loaded but not begun.
    WaterPipeGame::Game* LoadLevel(const nlohmann::json& scene, bool begin = true) {
        if (!Load(scene.dump())) return nullptr;
        Step(1);
        game = Engine::FindObjectOfType<WaterPipeGame::Game>();
        if (game && begin) game->BeginGame(false);
        return game;
    }
    template <class T>
    T* Named(const std::string& name) {
        // Type and name must both match, so a pipe and a start block may share the name "Source".
        // Null when nothing fits.
        for (T* c : Engine::FindObjectsOfType<T>(true))
            if (c->gameObject().name() == name) return c;
        return nullptr;
    }
    WaterPipeGame::Connector* OpeningNamed(const std::string& n) {
        return Named<WaterPipeGame::Connector>(n);
    }
    WaterPipeGame::Loxo* HoseNamed(const std::string& n) { return Named<WaterPipeGame::Loxo>(n); }
    WaterPipeGame::Pipe* PipeNamed(const std::string& n) { return Named<WaterPipeGame::Pipe>(n); }
    // Presses the free end, drags the finger to (x, y) and lets go, a few frames apart.
    void DragHose(WaterPipeGame::Loxo* h, Engine::Vec2 to, bool release = true) {
        Engine::PointerEventData d;
        d.pointerId = -1;
        // The press lands exactly on the free end, wherever it hangs now. The move follows in the
        // same frame, and only then do three frames run for the hose to follow and touch an inlet.
        d.pointerCurrentRaycast.worldPosition = h->lastBody->transform().position();
        h->OnPointerDown(&d);
        d.pointerCurrentRaycast.worldPosition = {to.x, to.y, 0};
        h->OnDrag(&d);
        Step(3);
        // With `release` false the finger stays down, so a test can go on with the same drag or
        // look at the state sooner.
        if (release) {
            h->OnPointerUp(&d);
            Step(2);
        }
    }
    WaterPipeGame::Game* game = nullptr;
};
