#pragma once
// A short list of handles taken before callbacks run (the components of an object, its children, the
// receivers of a contact): callbacks may add, remove or destroy anything, so the list is taken first and each
// entry re-checked when its turn comes. Such lists are made many times a frame and are nearly always short,
// so the first N entries live inside the list itself and only a longer list reaches the heap.
#include <array>
#include <cstddef>
#include <vector>

#include "platform/engine/object.h"

namespace Engine {

template <class T, size_t N = 12>
class RefList {
public:
    void Add(T* item) {
        if (count_ < N)
            inline_[count_] = Ref<T>(item);
        else
            spill_.emplace_back(item);
        ++count_;
    }
    size_t size() const { return count_; }
    // The entry's object, or null once it is gone.
    T* operator[](size_t i) const { return i < N ? inline_[i].get() : spill_[i - N].get(); }

private:
    std::array<Ref<T>, N> inline_;
    std::vector<Ref<T>> spill_;
    size_t count_ = 0;
};

}  // namespace Engine
