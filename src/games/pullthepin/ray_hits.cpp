/*
 * Casts rays through the physics engine and then filters the hits by the layer each collider's
 * object has at this moment, since the engine may still go by an earlier one.
 */
#include "games/pullthepin/ray_hits.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/physics2d/collider2d.h"

namespace PullThePinGame {

namespace {
bool OnMask(const Engine::RaycastHit2D& h, int mask) {
    // Layers are bit positions: layer 3 gives 8, which passes mask 12 and fails mask 4.
    return h.collider && ((1u << h.collider->gameObject().layer) & static_cast<unsigned>(mask)) != 0;
}
}  // namespace

std::vector<Engine::RaycastHit2D> RaycastAllNow(Engine::Vec2 origin, Engine::Vec2 dir, float distance,
                                                int mask) {
    std::vector<Engine::RaycastHit2D> hits = Engine::Physics2D::RaycastAll(origin, dir, distance, mask);
    std::erase_if(hits, [mask](const Engine::RaycastHit2D& h) { return !OnMask(h, mask); });
    return hits;
}

Engine::RaycastHit2D RaycastNow(Engine::Vec2 origin, Engine::Vec2 dir, float distance, int mask) {
    Engine::RaycastHit2D first = Engine::Physics2D::Raycast(origin, dir, distance, mask);
    // An empty result, or a nearest hit still on the mask, is final. Otherwise something valid may
    // lie behind the stale hit, so the full cast is needed.
    if (!first || OnMask(first, mask)) return first;
    std::vector<Engine::RaycastHit2D> hits = RaycastAllNow(origin, dir, distance, mask);
    return hits.empty() ? Engine::RaycastHit2D{} : hits.front();
}

}  // namespace PullThePinGame
