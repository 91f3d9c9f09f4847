#pragma once
// Liquid scenes: the same walls and the same drops run on two engines, our world's particle liquid and bare
// Box2D with every drop a dynamic circle body, so that what one liquid does is read beside the other. Each
// scene measures what a liquid in a level must get right (staying in its tank, levelling, coming to rest,
// one pool on the ground) and the cost of a step. Drops are 0.1 in radius and weigh 0.05, without friction
// or bounce; the step is the game's fixed 0.02 s.
#include <box2d/b2_math.h>

#include "platform/physics2d/world2d.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace LiquidScenes {

constexpr float DROP_RADIUS = 0.1f;
constexpr float DROP_MASS = 0.05f;
constexpr float STEP = 0.02f;
constexpr float GRAVITY = 9.81f;

enum class EngineKind { OURS, BOX2D };
using ::Engine::Phys2D::LiquidModel;
// The name of an engine in the table: our liquid by its model ("contacts", "pressure"), or "box2d".
std::string EngineName(EngineKind kind, LiquidModel model);
// The liquid model a world starts with, and a model by name ("contacts", "pressure"; false if neither).
LiquidModel DefaultModel();
bool ModelByName(const std::string& name, LiquidModel* model);

// The little the scenes ask of an engine. Walls are static boxes, each a body of its own so that a gate can
// be taken away; drops are numbered in the order they were added.
class Engine {
public:
    virtual ~Engine() = default;
    // A static box of full `size` centred at `center`; a sensor touches nothing and only reports.
    virtual int AddWall(b2Vec2 center, b2Vec2 size, bool sensor = false) = 0;
    virtual void RemoveWall(int wall) = 0;
    virtual void AddDrop(b2Vec2 center, b2Vec2 velocity) = 0;
    // One fixed step, with whatever the game does after each (our world's contact events are taken).
    virtual void Step() = 0;
    virtual int DropCount() const = 0;
    virtual b2Vec2 Position(int drop) const = 0;
    virtual b2Vec2 Velocity(int drop) const = 0;  // as the engine reports it
    virtual bool Awake(int drop) const = 0;
};
// Our world steps its drops by `model`; Box2D ignores it.
std::unique_ptr<Engine> MakeEngine(EngineKind kind, LiquidModel model);

// One line of the table: a scene on one engine at one count. Cells are formatted text by column name; a
// column the scene does not measure is absent.
struct Row {
    std::string scene;
    std::string engine;
    std::string drops;
    std::map<std::string, std::string> cells;
    // What the scene saw over time, for --trace: (name, [(seconds, value)]), e.g. the RMS speed of a pool.
    std::vector<std::pair<std::string, std::vector<std::pair<double, double>>>> series;
};

// The table's columns after scene, engine and drops, in order (see the README's liquid section for what each
// means).
const std::vector<std::string>& Columns();

// The scenes by name, with the counts each runs by default (and with --quick).
struct SceneInfo {
    std::string name;
    std::vector<int> counts;
    std::vector<int> quickCounts;
};
const std::vector<SceneInfo>& Scenes();

// Runs one scene at one count on one engine. `quick` shortens the scenes whose length is not part of what
// they measure; another `seed` jitters the starts otherwise (the same on both engines); `model` is our
// liquid's. Unknown names run nothing and return false.
bool RunScene(const std::string& scene, int drops, EngineKind kind, LiquidModel model, bool quick,
              uint32_t seed, Row* row);

// The growth exponent of the tank's step cost over the counts (least squares of log cost against log
// drops), one row per engine from its tank rows: exp_p99 and exp_mean.
Row GrowthRow(const std::vector<Row>& tankRows, const std::string& engine);

}  // namespace LiquidScenes
