#include "platform/engine/object.h"

#include <vector>

namespace Engine {

namespace {
struct Slot {
    uint32_t generation = 1;
    Object* object = nullptr;
};
struct Registry {
    std::vector<Slot> slots{Slot{}};  // index 0 is never used
    std::vector<uint32_t> freeList;
    size_t live = 0;
};
Registry& Reg() {
    static Registry r;
    return r;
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
        r.slots.push_back(Slot{});
    }
    r.slots[index].object = this;
    id_ = {index, r.slots[index].generation};
    ++r.live;
}

Object::~Object() {
    Registry& r = Reg();
    Slot& s = r.slots[id_.index];
    s.object = nullptr;
    if (++s.generation == 0) s.generation = 1;
    r.freeList.push_back(id_.index);
    --r.live;
}

bool Object::IsAlive(ObjectId id) {
    const Registry& r = Reg();
    return id.generation != 0 && id.index < r.slots.size() && r.slots[id.index].generation == id.generation &&
           r.slots[id.index].object != nullptr;
}

Object* Object::Resolve(ObjectId id) { return IsAlive(id) ? Reg().slots[id.index].object : nullptr; }

size_t Object::LiveCount() { return Reg().live; }

}  // namespace Engine
