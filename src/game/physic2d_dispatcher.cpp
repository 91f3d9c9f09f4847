/*
 * Forwards the collision-enter event to collisionEnter2D and drops it while no callback is set.
 */
#include "game/physic2d_dispatcher.h"

#include "platform/engine/registry.h"
#include "platform/physics2d/collider2d.h"

void Physic2DDispatcher::OnCollisionEnter2D(Engine::Collision2D& collision) {
    if (collisionEnter2D) collisionEnter2D(collision);
}

QUARTET_COMPONENT(Physic2DDispatcher, "Physic2DDispatcher", Engine::Component);
