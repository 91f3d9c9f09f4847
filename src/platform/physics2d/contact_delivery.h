#pragma once
// Hands one contact to the components of the receiving collider's object and, when the collider sits on a
// child of its body, of the body's object. Shared by the 2D and 3D physics. Callbacks may destroy, disable or
// add anything: targets are taken up front and re-checked before each call, and a callback that throws is
// logged without stopping the others.
#include <cstddef>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/ref_list.h"

namespace Engine {

// `receiverBody` is the receiver's attached body (nullptr for a static collider), looked up by the caller.
template <class ColliderT, class BodyT, class F>
void DeliverContact(ColliderT& receiver, const BodyT* receiverBody, ColliderT& other, const char* what,
                    F&& f) {
    Ref<ColliderT> self(&receiver), them(&other);
    RefList<Component> targets;  // runs for every touching pair each step: the usual handful stays inline
    GameObject& own = receiver.gameObject();
    if (!own.IsPendingDestroy())
        for (auto& c : own.components()) targets.Add(c.get());
    if (receiverBody && &receiverBody->gameObject() != &own && !receiverBody->gameObject().IsPendingDestroy())
        for (auto& c : receiverBody->gameObject().components()) targets.Add(c.get());
    for (size_t i = 0; i < targets.size(); ++i) {
        if (!self || !them) return;
        Component* c = targets[i];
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

template <class ColliderT, class F>
void DeliverContact(ColliderT& receiver, ColliderT& other, const char* what, F&& f) {
    DeliverContact(receiver, receiver.attachedRigidbody(), other, what, std::forward<F>(f));
}

}  // namespace Engine
