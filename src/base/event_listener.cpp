/*
 * Keeps handlers in the order added and calls them from a copy, so a handler may add or remove
 * others while running.
 */
#include "base/event_listener.h"

#include <algorithm>

#include "platform/engine/registry.h"

int Multicast::Add(std::function<void()> handler, const void* owner) {
    // Ids start at 1, so 0 never matches an entry.
    if (!handler) return 0;
    handlers_.push_back({nextId_, owner, std::move(handler)});
    return nextId_++;
}

void Multicast::Remove(int id) {
    std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
}

void Multicast::RemoveOwner(const void* owner) {
    // Null is the default owner; matching it would remove every handler added without one.
    if (!owner) return;
    std::erase_if(handlers_, [owner](const Entry& e) { return e.owner == owner; });
}

bool Multicast::Has(int id) const {
    return std::any_of(handlers_.begin(), handlers_.end(), [id](const Entry& e) { return e.id == id; });
}

void Multicast::Dispatch() const {
    std::vector<Entry> snapshot = handlers_;
    for (const Entry& e : snapshot)
        if (Has(e.id)) e.fn();
}

QUARTET_COMPONENT(EventListener, "EventListener", Engine::Component);
