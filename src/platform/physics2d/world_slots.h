#pragma once
// Slot tables of the physics worlds: bodies, shapes and joints live in vectors of slots reached by index and
// generation, so that a stale id reads as absent instead of reaching a reused slot. A slot type has
// `bool alive` and `uint32_t generation` (0 is never handed out; it marks a null id).
#include <cassert>
#include <cstdint>
#include <utility>
#include <vector>

namespace Engine::PhysicsSlots {

// A free slot (reused first, else a new one at the end), marked alive.
template <class Slot>
uint32_t Allocate(std::vector<Slot>& slots, std::vector<uint32_t>& freeList) {
    uint32_t index;
    if (!freeList.empty()) {
        index = freeList.back();
        freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[index].alive = true;
    return index;
}

// Resets the slot to a fresh dead one of the next generation and frees it.
template <class Slot>
void Release(std::vector<Slot>& slots, std::vector<uint32_t>& freeList, uint32_t index) {
    assert(index < slots.size() && slots[index].alive && "a slot is released once");
    Slot fresh;
    fresh.generation = slots[index].generation + 1;
    if (fresh.generation == 0) fresh.generation = 1;
    slots[index] = std::move(fresh);
    freeList.push_back(index);
}

// The live slot `id` names, or nullptr for a null, stale or out-of-range id.
template <class Slot, class IdT>
const Slot* Lookup(const std::vector<Slot>& slots, IdT id) {
    if (id.IsNull() || id.index >= slots.size()) return nullptr;
    const Slot& s = slots[id.index];
    return s.alive && s.generation == id.generation ? &s : nullptr;
}
template <class Slot, class IdT>
Slot* Lookup(std::vector<Slot>& slots, IdT id) {
    return const_cast<Slot*>(Lookup(std::as_const(slots), id));
}

}  // namespace Engine::PhysicsSlots
