#pragma once
// Base of everything the engine can reference: scene objects, components and data assets.
// Each object has a generation-checked id, so a handle (Ref<T>) to a destroyed object reads as empty
// instead of dangling.
#include <cstdint>
#include <string>
#include <type_traits>

namespace Engine {

struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live object
    bool operator==(const ObjectId&) const = default;
};

class Object;

// One entry of the table that handles are checked against; its generation moves on when its object goes.
struct ObjectSlot {
    uint32_t generation = 1;
    Object* object = nullptr;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    ObjectId id() const { return id_; }

    // True once Destroy() was called on it (it still exists until the end of the frame).
    bool IsPendingDestroy() const { return pendingDestroy_; }

    static bool IsAlive(ObjectId id) { return Resolve(id) != nullptr; }
    static Object* Resolve(ObjectId id) {
        if (id.generation == 0 || id.index >= slotCount_) return nullptr;
        const ObjectSlot& s = slots_[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }
    // How many objects exist right now (for tests and the debug view).
    static size_t LiveCount();

protected:
    std::string name_;

private:
    friend class Runtime;
    friend void Destroy(Object*, float);
    ObjectId id_;
    bool pendingDestroy_ = false;

    // The slot table, owned by object.cpp and read here inline: every handle access checks it.
    static inline const ObjectSlot* slots_ = nullptr;
    static inline uint32_t slotCount_ = 0;
};

// Untyped handle core; Ref<T> adds the type.
class RefBase {
public:
    RefBase() = default;
    explicit RefBase(Object* o) : id_(o ? o->id() : ObjectId{}), ptr_(o) {}
    Object* GetObject() const { return ptr_ && Object::IsAlive(id_) ? ptr_ : nullptr; }
    void SetObject(Object* o) {
        ptr_ = o;
        id_ = o ? o->id() : ObjectId{};
    }
    ObjectId id() const { return id_; }

protected:
    ObjectId id_{};
    Object* ptr_ = nullptr;
};

// A handle that reads as empty once its object is destroyed. Cheap to copy.
template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : RefBase(const_cast<std::remove_const_t<T>*>(p)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : RefBase(static_cast<T*>(o.get())) {}

    T* get() const { return static_cast<T*>(GetObject()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() { SetObject(nullptr); }
};

// A presence test that treats a destroyed object as absent.
template <class T>
inline bool Alive(const Ref<T>& r) {
    return r.get() != nullptr;
}

}  // namespace Engine
