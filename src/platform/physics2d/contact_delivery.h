#pragma once
// Hands one contact to the components of the receiving collider's object and, when the collider sits on a
// child of its body, of the body's object. Shared by the 2D and 3D physics. Callbacks may destroy, disable or
// add anything: targets are taken up front and re-checked before each call, and a callback that throws is
// logged without stopping the others.
#include <exception>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace Engine {

template <class ColliderT, class F>
void DeliverContact(ColliderT& receiver, ColliderT& other, const char* what, F&& f) {
    Ref<ColliderT> self(&receiver), them(&other);
    std::vector<GameObject*> objects{&receiver.gameObject()};
    if (auto* rb = receiver.attachedRigidbody(); rb && &rb->gameObject() != &receiver.gameObject())
        objects.push_back(&rb->gameObject());
    std::vector<Ref<Component>> targets;
    for (GameObject* go : objects) {
        if (go->IsPendingDestroy()) continue;
        for (auto& c : go->components()) targets.emplace_back(c.get());
    }
    for (auto& target : targets) {
        if (!self || !them) return;
        Component* c = target.get();
        if (!c || !c->isActiveAndEnabled() || c->IsPendingDestroy() || c->gameObject().IsPendingDestroy())
            continue;
        try {
            f(*c);
        } catch (const std::exception& e) {
            Log::Error(std::string(what) + " of " + c->TypeName() + " on " + c->gameObject().name() +
                       " failed: " + e.what());
        } catch (...) {
            Log::Error(std::string(what) + " of " + c->TypeName() + " on " + c->gameObject().name() +
                       " failed");
        }
    }
}

}  // namespace Engine
