/*
 * Tests a fixture against a temporary circle with Box2D's own collision routines, so the circle
 * needs no body; the contact query takes the manifold query's local result and turns it into world
 * space.
 */
#include "platform/physics2d/world2d_liquid_geometry.h"

namespace Engine::Phys2D {

bool CircleManifold(b2Fixture* f, int32 child, b2Vec2 center, float radius, b2Manifold* m) {
    b2CircleShape circle;
    circle.m_radius = radius;
    // The circle's own offset stays zero, so this transform alone carries its centre.
    const b2Transform xfB(center, b2Rot(0.0f));
    const b2Transform& xfA = f->GetBody()->GetTransform();
    const b2Shape* shape = f->GetShape();
    switch (shape->GetType()) {
        case b2Shape::e_circle:
            b2CollideCircles(m, static_cast<const b2CircleShape*>(shape), xfA, &circle, xfB);
            break;
        case b2Shape::e_polygon:
            b2CollidePolygonAndCircle(m, static_cast<const b2PolygonShape*>(shape), xfA, &circle, xfB);
            break;
        case b2Shape::e_edge:
            b2CollideEdgeAndCircle(m, static_cast<const b2EdgeShape*>(shape), xfA, &circle, xfB);
            break;
        case b2Shape::e_chain: {
            b2EdgeShape edge;
            // Only a chain uses the child index, which picks one of its edges.
            static_cast<const b2ChainShape*>(shape)->GetChildEdge(&edge, child);
            b2CollideEdgeAndCircle(m, &edge, xfA, &circle, xfB);
            break;
        }
        default:
            return false;
    }
    return m->pointCount > 0;
}

bool CircleContact(b2Fixture* f, int32 child, b2Vec2 center, float radius, b2Vec2* normal, float* separation,
                   b2Vec2* point) {
    b2Manifold m;
    // On a miss the three outputs keep their old values.
    if (!CircleManifold(f, child, center, radius, &m)) return false;
    b2WorldManifold wm;
    // Fixture circle of radius 1 at the origin, circle of radius 0.5 at (1.2, 0): separation is
    // 1.2 - 1.5 = -0.3, point (0.85, 0), midway between the surfaces.
    wm.Initialize(&m, f->GetBody()->GetTransform(), f->GetShape()->m_radius, b2Transform(center, b2Rot(0.0f)),
                  radius);
    *normal = wm.normal;
    *separation = wm.separations[0];
    *point = wm.points[0];
    return true;
}

}  // namespace Engine::Phys2D
