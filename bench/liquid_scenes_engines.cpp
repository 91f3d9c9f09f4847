// The two engines of the liquid scenes: our world with its particle liquid, and bare Box2D with each drop a
// dynamic circle body of the same radius and mass. Walls are alike in both: static boxes, each its own body.
#include <box2d/box2d.h>

#include <numbers>
#include <vector>

#include "liquid_scenes.h"
#include "platform/physics2d/world2d.h"

namespace LiquidScenes {

namespace {

namespace P = ::Engine::Phys2D;

// A layer of their own for sensors, as a level's dead zone or goal has; everything else is layer 0.
constexpr int SENSOR_LAYER = 4;

// Walls and drops are numbered by their place in walls_ and drops_. Nothing is ever erased from
// either, so a number stays valid for the engine's life.
class OurEngine : public Engine {
public:
    // The model is set before any body exists, so every drop is stepped by the same one from the
    // first step.
    explicit OurEngine(LiquidModel model) { world_.SetLiquidModel(model); }
    int AddWall(b2Vec2 center, b2Vec2 size, bool sensor) override {
        P::BodyDef body;
        body.position = center;
        const P::BodyId id = world_.CreateBody(body);
        P::ShapeDef shape;
        // The full size goes in as it is; the Box2D engine has to halve it for the same wall.
        shape.size = size;
        shape.isSensor = sensor;
        shape.layer = sensor ? SENSOR_LAYER : 0;
        world_.CreateShape(id, shape);
        walls_.push_back(id);
        return static_cast<int>(walls_.size()) - 1;
    }
    // The id stays in walls_ after its body is destroyed, so the numbers of later walls do not
    // shift. A number out of range throws from at().
    void RemoveWall(int wall) override { world_.DestroyBody(walls_.at(static_cast<size_t>(wall))); }
    void AddDrop(b2Vec2 center, b2Vec2 velocity) override {
        P::BodyDef body;
        body.type = P::BodyType::DYNAMIC;
        body.position = center;
        body.linearVelocity = velocity;
        body.fixedRotation = true;
        // The mass is given directly here, while Box2DEngine reaches the same figure through a
        // density.
        body.mass = DROP_MASS;
        body.particle = true;
        const P::BodyId id = world_.CreateBody(body);
        P::ShapeDef shape;
        shape.kind = P::ShapeKind::CIRCLE;
        shape.radius = DROP_RADIUS;
        shape.friction = 0.0f;
        shape.restitution = 0.0f;
        world_.CreateShape(id, shape);
        drops_.push_back(id);
    }
    void Step() override {
        world_.Step(STEP);
        events_ = world_.TakeEvents();  // as the game reads them each step; kept to free outside the timing
    }
    int DropCount() const override { return static_cast<int>(drops_.size()); }
    // The index is unchecked here and in the other getters: drop must lie from 0 to DropCount() -
    // 1.
    b2Vec2 Position(int drop) const override { return world_.Position(drops_[static_cast<size_t>(drop)]); }
    b2Vec2 Velocity(int drop) const override {
        return world_.LinearVelocity(drops_[static_cast<size_t>(drop)]);
    }
    bool Awake(int drop) const override { return world_.IsAwake(drops_[static_cast<size_t>(drop)]); }

private:
    P::World world_{b2Vec2(0.0f, -GRAVITY)};
    std::vector<P::BodyId> walls_, drops_;
    std::vector<P::ContactEvent> events_;
};

// The world owns the bodies and frees them when it is destroyed; the vectors only hold pointers,
// with the same numbering as in OurEngine.
class Box2DEngine : public Engine {
public:
    int AddWall(b2Vec2 center, b2Vec2 size, bool sensor) override {
        b2BodyDef def;
        def.position = center;
        b2Body* body = world_.CreateBody(&def);
        b2PolygonShape box;
        // SetAsBox takes half extents, so a wall of 4 by 1 is passed as 2 and 0.5.
        box.SetAsBox(size.x / 2, size.y / 2);
        b2FixtureDef fixture;
        fixture.shape = &box;
        fixture.isSensor = sensor;
        // CreateFixture copies the shape, so the local box may go out of scope afterwards.
        body->CreateFixture(&fixture);
        walls_.push_back(body);
        return static_cast<int>(walls_.size()) - 1;
    }
    void RemoveWall(int wall) override {
        // A reference to the slot, so that the null below lands in the vector: removing the same
        // wall twice then does nothing, and the other walls keep their numbers.
        b2Body*& body = walls_.at(static_cast<size_t>(wall));
        if (body) world_.DestroyBody(body);
        body = nullptr;
    }
    void AddDrop(b2Vec2 center, b2Vec2 velocity) override {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = center;
        def.linearVelocity = velocity;
        def.fixedRotation = true;
        b2Body* body = world_.CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = DROP_RADIUS;
        b2FixtureDef fixture;
        fixture.shape = &circle;
        // Box2D derives mass from density times area, so the mass is divided by the circle's area:
        // 0.05 / (pi * 0.01) is about 1.59.
        fixture.density = DROP_MASS / (std::numbers::pi_v<float> * DROP_RADIUS * DROP_RADIUS);
        // Box2D mixes friction as the root of the product, so zero on the drop gives zero against
        // walls too, though they keep the default friction.
        fixture.friction = 0.0f;
        fixture.restitution = 0.0f;
        body->CreateFixture(&fixture);
        drops_.push_back(body);
    }
    // The iterations our world steps Box2D with, and the game too.
    void Step() override { world_.Step(STEP, 8, 3); }
    int DropCount() const override { return static_cast<int>(drops_.size()); }
    b2Vec2 Position(int drop) const override { return drops_[static_cast<size_t>(drop)]->GetPosition(); }
    b2Vec2 Velocity(int drop) const override {
        return drops_[static_cast<size_t>(drop)]->GetLinearVelocity();
    }
    bool Awake(int drop) const override { return drops_[static_cast<size_t>(drop)]->IsAwake(); }

private:
    b2World world_{b2Vec2(0.0f, -GRAVITY)};
    std::vector<b2Body*> walls_, drops_;
};

}  // namespace

std::string EngineName(EngineKind kind, LiquidModel model) {
    if (kind == EngineKind::BOX2D) return "box2d";
    return model == LiquidModel::PRESSURE ? "pressure" : "contacts";
}

// Builds a throwaway world just to ask it, so the default is not repeated here and cannot drift
// from the world's own.
LiquidModel DefaultModel() {
    return P::World(b2Vec2(0.0f, -GRAVITY)).GetLiquidModel();
}

// Writes *model only on a match; on false the caller's value is left as it was.
bool ModelByName(const std::string& name, LiquidModel* model) {
    if (name == "contacts")
        *model = LiquidModel::CONTACTS;
    else if (name == "pressure")
        *model = LiquidModel::PRESSURE;
    else
        return false;
    return true;
}

std::unique_ptr<Engine> MakeEngine(EngineKind kind, LiquidModel model) {
    if (kind == EngineKind::OURS) return std::make_unique<OurEngine>(model);
    return std::make_unique<Box2DEngine>();
}

}  // namespace LiquidScenes
