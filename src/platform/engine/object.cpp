/*
 * Hands each object a slot in a shared table on construction and takes it back on destruction.
 * Handles compare their stored generation with the slot's, so a reused slot does not revive old
 * ones.
 */
#include "platform/engine/object.h"

#include <cassert>
#include <vector>

namespace Engine {

namespace {
struct Registry {
    std::vector<ObjectSlot> slots{ObjectSlot{}};  // index 0 is never used
    std::vector<uint32_t> freeList;
    size_t live = 0;
};
// Never freed: objects owned by statics may still be destroyed, and handles checked, during exit.
Registry& Reg() {
    static Registry* r = new Registry();
    return *r;
}
}  // namespace

Object::Object() {
    Registry& r = Reg();
    uint32_t index;
    if (!r.freeList.empty()) {
        index = r.freeList.back();
        r.freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(r.slots.size());
        r.slots.push_back(ObjectSlot{});
        // push_back may move the array, so the pointer and count that Resolve reads must be
        // refreshed here.
        slots_ = r.slots.data();
        slotCount_ = static_cast<uint32_t>(r.slots.size());
    }
    assert(r.slots[index].object == nullptr && "a free slot names no object");
    r.slots[index].object = this;
    id_ = {index, r.slots[index].generation};
    ++r.live;
}

Object::~Object() {
    Registry& r = Reg();
    ObjectSlot& s = r.slots[id_.index];
    assert(s.object == this && "an object's slot names it until it is gone");
    s.object = nullptr;
    // Outdates existing handles; 0 is skipped on wrap-around because it marks an empty id.
    if (++s.generation == 0) s.generation = 1;
    r.freeList.push_back(id_.index);
    --r.live;
}

size_t Object::LiveCount() {
    return Reg().live;
}

}  // namespace Engine
