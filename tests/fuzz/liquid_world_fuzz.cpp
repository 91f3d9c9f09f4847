// The physics world with its particle liquid (either model), driven by any bytes: walls, drops and bodies
// made, moved, changed (a drop asked for a second shape, a joint, a sensor or another type becomes a
// body), destroyed and queried between steps. Nothing may crash or read freed memory, and every drop the
// liquid still simulates stays somewhere, whatever the bodies around it do: its position and velocity are
// numbers.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "fuzz_support.h"
#include "platform/physics2d/world2d.h"

namespace {

using namespace Engine::Phys2D;

// Turns the input into a sequence of choices. Past the end every byte reads as 0, so an operation
// begun on the last byte still gets all its arguments.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool more() const { return at_ < size_; }
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    // Mostly a value within a level's reach; now and then one no level has.
    float Value(float reach) {
        const uint8_t b = Byte();
        // Bytes 0 to 249 spread evenly over -reach to reach: with a reach of 6, byte 83 gives (83
        // / 249 * 2 - 1) * 6 = -2. No byte in that range lands on exactly zero, so 254 supplies
        // it. Exhausted input reads as byte 0 and therefore gives -reach, not zero.
        switch (b) {
            case 250:
                return std::numeric_limits<float>::quiet_NaN();
            case 251:
                return std::numeric_limits<float>::infinity();
            case 252:
                return 1.0e30f;
            case 253:
                return -1.0e6f;
            case 254:
                return 0.0f;
            case 255:
                return 1.0e-7f;
            default:
                return (static_cast<float>(b) / 249.0f * 2.0f - 1.0f) * reach;
        }
    }
    b2Vec2 Point(float reach) {
        const float x = Value(reach);
        return {x, Value(reach)};
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// Fills every field whatever the kind, so sizes and radii may be negative or not a number, and the
// point list holds 0 to 5 points, possibly too few for a polygon. The order of the reads is the
// input's format: changing it changes what an already stored input does.
ShapeDef AnyShape(Reader& in) {
    ShapeDef s;
    s.kind = static_cast<ShapeKind>(in.Byte() % 4);
    s.offset = in.Point(0.5f);
    s.size = in.Point(3.0f);
    s.radius = in.Value(0.5f);
    s.angle = in.Value(3.0f);
    s.layer = in.Byte() % 8;
    s.isSensor = in.Byte() % 5 == 0;
    for (int i = 0, n = in.Byte() % 6; i < n; ++i) s.points.push_back(in.Point(2.0f));
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::QuietLog();
    Reader in(data, size);
    World world;
    // Inputs of odd length run the liquid as a fluid, the others as hard discs.
    world.SetLiquidModel(size % 2 ? LiquidModel::PRESSURE : LiquidModel::CONTACTS);
    Engine::LayerMatrix layers;
    // Shapes get layers 0 to 7, so both layers of this non-colliding pair turn up in the runs.
    layers.SetCollides(3, 5, false);
    world.SetLayerMatrix(layers);
    // Ids are never taken out of bodies, so later operations may be handed a body already
    // destroyed. The second list holds the drops that the check at the end applies to.
    std::vector<BodyId> bodies, drops;
    // With no bodies yet it returns a null id and reads no byte, so the calls below also meet an
    // id that names nothing.
    auto pick = [&]() -> BodyId { return bodies.empty() ? BodyId{} : bodies[in.Byte() % bodies.size()]; };
    int steps = 0;
    // The limit is tested between operations, and one operation can add up to 8 steps, so a run
    // starting its last batch at 199 ends at 207. Operations that do not step are bounded by the
    // input, as each uses at least one byte.
    while (in.more() && steps < 200) {
        switch (in.Byte() % 12) {
            case 0: {  // a wall
                BodyDef d;
                d.type = in.Byte() % 3 == 0 ? BodyType::KINEMATIC : BodyType::STATIC;
                d.position = in.Point(6.0f);
                d.linearVelocity = in.Point(3.0f);
                BodyId b = world.CreateBody(d);
                world.CreateShape(b, AnyShape(in));
                bodies.push_back(b);
                break;
            }
            case 1:
            case 2: {  // drops
                for (int i = 0, n = 1 + in.Byte() % 16; i < n; ++i) {
                    BodyDef d;
                    d.type = BodyType::DYNAMIC;
                    d.particle = true;
                    d.position = in.Point(5.0f);
                    d.linearVelocity = in.Point(10.0f);
                    d.mass = in.Value(0.1f);
                    d.gravityScale = in.Value(1.0f);
                    BodyId b = world.CreateBody(d);
                    ShapeDef s;
                    s.kind = ShapeKind::CIRCLE;
                    // Mostly one common radius; when the byte is a multiple of 9 the radius comes
                    // from the input and may be negative, zero or not finite.
                    s.radius = in.Byte() % 9 == 0 ? in.Value(0.3f) : 0.09f;
                    s.layer = in.Byte() % 8;
                    world.CreateShape(b, s);
                    // A drop goes into both lists, so the general operations on bodies reach it
                    // too.
                    bodies.push_back(b);
                    drops.push_back(b);
                }
                break;
            }
            case 3: {  // a dynamic body
                BodyDef d;
                d.type = BodyType::DYNAMIC;
                d.position = in.Point(5.0f);
                d.mass = in.Value(3.0f);
                BodyId b = world.CreateBody(d);
                world.CreateShape(b, AnyShape(in));
                bodies.push_back(b);
                break;
            }
            case 4:
            case 5:
                for (int i = 0, n = 1 + in.Byte() % 8; i < n; ++i, ++steps) {
                    world.Step(0.02f);
                    world.TakeEvents();
                }
                break;
            case 6:
                // A destroyed drop keeps its entry in drops; the final loop skips it by its
                // validity.
                world.DestroyBody(pick());
                break;
            case 7: {  // asked for more than a drop can be
                BodyId b = pick();
                // The changes below may turn a drop into a body, which the final check does not
                // cover, so it leaves the list first. For a body that was no drop this removes
                // nothing.
                drops.erase(std::remove(drops.begin(), drops.end(), b), drops.end());
                switch (in.Byte() % 5) {
                    case 0:
                        world.CreateShape(b, AnyShape(in));
                        break;
                    case 1: {
                        DistanceJointDef j;
                        j.bodyA = pick();
                        j.bodyB = b;
                        // The joint's other end may be a drop as well and leaves the list for the
                        // same reason. Both picks can also name the same body.
                        drops.erase(std::remove(drops.begin(), drops.end(), j.bodyA), drops.end());
                        world.CreateDistanceJoint(j);
                        break;
                    }
                    case 2:
                        world.SetType(b, static_cast<BodyType>(in.Byte() % 3));
                        break;
                    case 3:
                        for (ShapeId s : world.BodyShapes(b)) world.SetSensor(s, in.Byte() % 2 == 0);
                        break;
                    case 4:
                        for (ShapeId s : world.BodyShapes(b)) world.ReplaceShape(s, AnyShape(in));
                        break;
                }
                break;
            }
            case 8: {
                BodyId b = pick();
                // The body stays in drops even though the position or velocity given here may be
                // NaN or infinite, so the final check also demands that the world copes with such
                // values.
                world.SetTransform(b, in.Point(6.0f), in.Value(3.0f));
                world.SetLinearVelocity(b, in.Point(20.0f));
                break;
            }
            case 9: {
                BodyId b = pick();
                world.ApplyForce(b, in.Point(50.0f), in.Byte() % 2 ? ForceMode::IMPULSE : ForceMode::FORCE);
                world.SetEnabled(b, in.Byte() % 4 != 0);
                world.SetMass(b, in.Value(2.0f));
                world.SetGravityScale(b, in.Value(2.0f));
                for (ShapeId s : world.BodyShapes(b)) {
                    world.SetShapeLayer(s, in.Byte() % 8);
                    // Passes a null id most of the time and the real shape when the byte is a
                    // multiple of 6. A drop that loses its shape this way is still checked at the
                    // end.
                    world.DestroyShape(in.Byte() % 6 == 0 ? s : ShapeId{});
                }
                break;
            }
            case 10: {
                // The queries' results are ignored: they only have to survive any point,
                // direction, distance or radius, at whatever state the world is in between steps.
                const b2Vec2 at = in.Point(6.0f);
                world.RaycastAll(at, in.Point(1.0f), in.Value(10.0f), ~0u);
                world.OverlapPoint(at, ~0u);
                world.OverlapCircle(at, in.Value(1.0f), ~0u);
                break;
            }
            case 11:
                world.SetGravity(in.Point(20.0f));
                break;
        }
    }
    // Runs once, after the last operation. Only NaN and infinity fail; a drop flung very far away,
    // say to 1.0e30, still passes.
    for (BodyId b : drops) {
        if (!world.IsValid(b)) continue;
        const b2Vec2 p = world.Position(b), v = world.LinearVelocity(b);
        Fuzz::Require(std::isfinite(p.x) && std::isfinite(p.y), "a drop stays at a place");
        Fuzz::Require(std::isfinite(v.x) && std::isfinite(v.y), "a drop moves at a speed");
    }
    return 0;
}
