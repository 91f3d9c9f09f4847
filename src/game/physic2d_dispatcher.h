#pragma once
// Hands the first contact of another 2D body with this object to a code callback.
#include <functional>

#include "platform/engine/component.h"

namespace Engine {
struct Collision2D;
}

class Physic2DDispatcher : public Engine::Component {
public:
    std::function<void(Engine::Collision2D&)> collisionEnter2D;

    void OnCollisionEnter2D(Engine::Collision2D& collision) override;
};
