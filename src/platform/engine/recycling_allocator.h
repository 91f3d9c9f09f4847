#pragma once
// An allocator for node containers (std::map, std::set) whose entries come and go all the time, such as the
// touching pairs of a physics world: a freed node goes on a free list of its thread and the next node of the
// same type is taken from there, so once a scene has seen its busiest moment such a container allocates
// nothing. Arrays (n > 1) go to the heap as usual.
#include <cstddef>
#include <new>

namespace Engine {

template <class T>
class RecyclingAllocator {
public:
    using value_type = T;

    RecyclingAllocator() = default;
    template <class U>
    RecyclingAllocator(const RecyclingAllocator<U>&) noexcept {}

    T* allocate(size_t n) {
        if (n == 1 && !Gone()) {
            FreeList& list = Free();
            if (Node* node = list.head) {
                list.head = node->next;
                return reinterpret_cast<T*>(node);
            }
        }
        return static_cast<T*>(::operator new(n* Size(), std::align_val_t(Align())));
    }
    void deallocate(T* p, size_t n) noexcept {
        if (n == 1 && !Gone()) {
            FreeList& list = Free();
            Node* node = reinterpret_cast<Node*>(p);
            node->next = list.head;
            list.head = node;
            return;
        }
        ::operator delete(p, std::align_val_t(Align()));
    }

    template <class U>
    bool operator==(const RecyclingAllocator<U>&) const noexcept {
        return true;
    }

private:
    struct Node {
        Node* next;
    };
    static constexpr size_t Size() { return sizeof(T) < sizeof(Node) ? sizeof(Node) : sizeof(T); }
    static constexpr size_t Align() { return alignof(T) < alignof(Node) ? alignof(Node) : alignof(T); }
    struct FreeList {
        Node* head = nullptr;
        ~FreeList() {
            while (head) {
                Node* next = head->next;
                ::operator delete(static_cast<void*>(head), std::align_val_t(Align()));
                head = next;
            }
            Gone() =
                true;  // a container that outlives the list (a static one at exit) frees its nodes itself
        }
    };
    static bool& Gone() {
        thread_local bool gone = false;  // trivially destroyed: readable to the thread's very end
        return gone;
    }
    static FreeList& Free() {
        thread_local FreeList list;
        return list;
    }
};

}  // namespace Engine
