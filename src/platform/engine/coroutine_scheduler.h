#pragma once
// Internal: runs the timed sequences started on components. Owned by the Runtime.
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/engine/coroutine.h"
#include "platform/engine/object.h"
#include "platform/engine/recycling_allocator.h"

namespace Engine {

struct CoroutineState {
    uint64_t id = 0;
    Component* owner = nullptr;
    Ref<Component> ownerRef;
    // The frame the scheduler must destroy; nested sequences awaited as temporaries live inside it
    // and go with it.
    Co::Handle root;
    Co::Handle current;
    WaitKind kind = WaitKind::NEXT_FRAME;
    double until = 0;
    std::function<bool()> pred;
    // Id of the awaited sequence when kind is OTHER.
    uint64_t other = 0;
    uint64_t setFrame = 0;
    uint64_t setFixedStep = 0;
    bool done = false;
    bool running = false;
    bool stopRequested = false;
};

class CoroutineScheduler {
public:
    CoroutineScheduler() { spare_.reserve(256); }
    ~CoroutineScheduler();
    CoroutineHandle Start(Component* owner, Co co);
    void Stop(uint64_t id);
    void StopAllOf(Component* owner);
    bool IsRunning(uint64_t id) const;

    // Resumes what waits on frames, time and conditions (after the update pass).
    void ResumeFrame();
    void ResumeEndOfFrame();
    void ResumeFixedStep();
    void NoteFixedStep();
    size_t runningCount() const { return byId_.size(); }

private:
    bool Ready(const CoroutineState& s, bool endOfFrame, bool fixed) const;
    void Resume(CoroutineState& s);
    void Finish(CoroutineState& s);
    void Compact();
    template <class F>
    void ResumeWhere(F&& pick);

    std::vector<std::unique_ptr<CoroutineState>> states_;
    std::vector<std::unique_ptr<CoroutineState>> spare_;  // finished states, reused by Start
    // Entries come and go with every sequence: their nodes are recycled.
    std::unordered_map<uint64_t, CoroutineState*, std::hash<uint64_t>, std::equal_to<uint64_t>,
                       RecyclingAllocator<std::pair<const uint64_t, CoroutineState*>>>
        byId_;
    // Starts at 1 because 0 marks an empty handle.
    uint64_t nextId_ = 1;
    int depth_ = 0;
};

}  // namespace Engine
