/*
 * Implements the coroutine type, its waits and the scheduler that resumes it. Start takes over a
 * sequence's frame and runs it to its first wait, where SetWait records in the shared
 * CoroutineState what it waits for. Later resume passes test that record with Ready and continue
 * the innermost nested sequence through state->current. Finish destroys the frame, while the state
 * stays in the list until Compact moves it to the spares. NoteFixedStep has to be called before
 * ResumeFixedStep, or waits on a fixed step do not end.
 */
#include "platform/engine/coroutine.h"

#include <exception>

#include "platform/engine/component.h"
#include "platform/engine/coroutine_scheduler.h"
#include "platform/engine/log.h"
#include "platform/engine/runtime.h"
#include "platform/engine/time.h"

namespace Engine {

// ---- the coroutine type -------------------------------------------------------------------------------

namespace {
// Free lists of coroutine frames in classes of 64 bytes up to 4 KB (larger frames use the heap as usual),
// one set per thread.
constexpr std::size_t FRAME_CLASS = 64;
constexpr std::size_t FRAME_CLASSES = 64;
// The link lies inside the freed frame's own memory, so the lists need no storage beyond their
// heads.
struct FreeFrame {
    FreeFrame* next;
};
thread_local bool framesGone = false;  // set once the thread's lists are gone (trivially destroyed)
struct FrameLists {
    FreeFrame* head[FRAME_CLASSES] = {};
    ~FrameLists() {
        for (FreeFrame*& h : head)
            while (h) {
                FreeFrame* next = h->next;
                ::operator delete(static_cast<void*>(h));
                h = next;
            }
        framesGone = true;  // frames freed later (a sequence destroyed at exit) go to the heap directly
    }
};
FrameLists& Frames() {
    thread_local FrameLists lists;
    return lists;
}
std::size_t FrameClass(std::size_t size) {
    // Rounds up: 100 bytes give (100 + 63) / 64 = 2, a block of 128 bytes.
    return (size + FRAME_CLASS - 1) / FRAME_CLASS;  // 1 .. : class k holds frames of k * 64 bytes
}
}  // namespace

void* Co::promise_type::operator new(std::size_t size) {
    const std::size_t k = FrameClass(size);
    // Class 63, 4032 bytes, is the largest one recycled, since class 64 would index past the head
    // array.
    if (k >= FRAME_CLASSES || framesGone) return ::operator new(size);
    FreeFrame*& head = Frames().head[k];
    if (FreeFrame* f = head) {
        head = f->next;
        return f;
    }
    return ::operator new(k* FRAME_CLASS);
}

void Co::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t k = FrameClass(size);
    if (k >= FRAME_CLASSES || framesGone) {
        ::operator delete(frame);
        return;
    }
    // The block was allocated at its full class size, so it fits whatever frame of the same class
    // takes it next.
    auto* f = static_cast<FreeFrame*>(frame);
    FreeFrame*& head = Frames().head[k];
    f->next = head;
    head = f;
}

std::coroutine_handle<> Co::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    // A nested sequence hands control straight back to its parent, which becomes the one to
    // resume. A root has no continuation and returns to Resume, which then sees root.done().
    promise_type& p = h.promise();
    if (p.continuation) {
        if (p.state) p.state->current = Co::Handle::from_address(p.continuation.address());
        return p.continuation;
    }
    return std::noop_coroutine();
}

Co& Co::operator=(Co&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Co::~Co() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Co::await_suspend(Handle parent) noexcept {
    promise_type& child = handle_.promise();
    // The child shares the root's state, so a wait at whatever depth is recorded in one place.
    // Returning its handle starts it at once, without a pass of the scheduler.
    child.state = parent.promise().state;
    child.continuation = parent;
    if (child.state) child.state->current = handle_;
    return handle_;
}

void Co::await_resume() {
    // The exception reappears at the parent's co_await, where it can be caught. Uncaught, it
    // climbs level by level to the root, and Finish logs it.
    if (handle_ && handle_.promise().exception) std::rethrow_exception(handle_.promise().exception);
}

bool CoroutineHandle::IsRunning() const {
    return id_ != 0 && Runtime::Exists() && Runtime::Current().scheduler().IsRunning(id_);
}

void CoroutineHandle::await_suspend(Co::Handle h) const noexcept {
    detail::SetWait(h, WaitKind::OTHER, 0, {}, id_);
}

namespace {
uint64_t fixedSteps = 0;  // fixed steps run so far, for sequences waiting on the next one
}

namespace detail {
void SetWait(Co::Handle h, WaitKind kind, double value, std::function<bool()> pred, uint64_t other) {
    CoroutineState* s = h.promise().state;
    if (!s) return;
    s->current = h;
    s->kind = kind;
    s->pred = std::move(pred);
    s->other = other;
    // Both counters are noted so that Ready can tell a wait set in this frame or step from an
    // older one.
    s->setFrame = Time::frameCount();
    s->setFixedStep = fixedSteps;
    if (kind == WaitKind::SECONDS)
        s->until = Time::timeAsDouble() + value;
    else if (kind == WaitKind::REALTIME)
        s->until = Time::unscaledTimeAsDouble() + value;
}
}  // namespace detail

// ---- the scheduler ------------------------------------------------------------------------------------

CoroutineScheduler::~CoroutineScheduler() {
    for (auto& s : states_)
        if (s->root) {
            s->root.destroy();
            s->root = {};
        }
}

CoroutineHandle CoroutineScheduler::Start(Component* owner, Co co) {
    // A finished sequence's state is used again.
    std::unique_ptr<CoroutineState> st;
    if (!spare_.empty()) {
        st = std::move(spare_.back());
        spare_.pop_back();
        *st = CoroutineState{};
    } else {
        st = std::make_unique<CoroutineState>();
    }
    CoroutineState& s = *st;
    s.id = nextId_++;
    s.owner = owner;
    s.ownerRef = Ref<Component>(owner);
    s.root = co.Release();
    s.current = s.root;
    s.root.promise().state = &s;
    s.setFrame = Time::frameCount();
    states_.push_back(std::move(st));
    // The address stays valid when states_ grows, because the vector holds pointers and the states
    // themselves do not move.
    byId_[s.id] = &s;
    ++owner->runningCoroutines_;
    CoroutineHandle h(s.id);
    // A sequence without a wait is finished inside this call, and the returned handle then reports
    // that it is not running.
    Resume(s);  // runs to its first wait
    return h;
}

void CoroutineScheduler::Resume(CoroutineState& s) {
    if (s.done) return;
    s.running = true;
    // depth_ counts resumes in progress, so that Compact does not shift states_ under a loop
    // further up the stack.
    ++depth_;
    s.current.resume();
    --depth_;
    s.running = false;
    if (s.root.done() || s.stopRequested) Finish(s);
}

void CoroutineScheduler::Finish(CoroutineState& s) {
    if (s.done) return;
    // Set before the frame is destroyed: destructors of its locals may stop this sequence again,
    // and that call must return early.
    s.done = true;
    if (s.root) {
        if (s.root.done() && s.root.promise().exception) {
            try {
                std::rethrow_exception(s.root.promise().exception);
            } catch (const std::exception& e) {
                Log::Error("A timed sequence of " +
                           (s.ownerRef ? s.owner->gameObject().name() : std::string("?")) +
                           " failed: " + e.what());
            } catch (...) {
                Log::Error("A timed sequence failed");
            }
        }
        s.root.destroy();
        s.root = {};
    }
    if (Component* o = s.ownerRef.get()) --o->runningCoroutines_;
    byId_.erase(s.id);
}

void CoroutineScheduler::Stop(uint64_t id) {
    auto it = byId_.find(id);
    if (it == byId_.end()) return;
    CoroutineState& s = *it->second;
    // A coroutine may be destroyed only while suspended, so a running one is just marked and
    // Resume finishes it.
    if (s.running) {
        s.stopRequested = true;  // destroyed once it next suspends
        return;
    }
    Finish(s);
}

void CoroutineScheduler::StopAllOf(Component* owner) {
    for (auto& s : states_)
        if (!s->done && s->owner == owner) {
            if (s->running)
                s->stopRequested = true;
            else
                Finish(*s);
        }
}

bool CoroutineScheduler::IsRunning(uint64_t id) const {
    auto it = byId_.find(id);
    // A sequence marked to stop already counts as ended, which also releases those awaiting its
    // handle.
    return it != byId_.end() && !it->second->done && !it->second->stopRequested;
}

bool CoroutineScheduler::Ready(const CoroutineState& s, bool endOfFrame, bool fixed) const {
    if (s.done || s.running || s.stopRequested) return false;
    if (endOfFrame) return s.kind == WaitKind::END_OF_FRAME;
    // A wait set when fixedSteps was 7 is ready once the count has reached 8.
    if (fixed) return s.kind == WaitKind::FIXED_UPDATE && s.setFixedStep < fixedSteps;
    if (s.setFrame >= Time::frameCount()) return false;  // never in the frame it started waiting
    switch (s.kind) {
        case WaitKind::NEXT_FRAME:
            return true;
        case WaitKind::SECONDS:
            // The small tolerance keeps a rounding error in the summed time from costing an extra
            // frame.
            return Time::timeAsDouble() >= s.until - 1e-9;
        case WaitKind::REALTIME:
            return Time::unscaledTimeAsDouble() >= s.until - 1e-9;
        case WaitKind::UNTIL:
            return s.pred && s.pred();
        case WaitKind::WHILE:
            return !s.pred || !s.pred();
        case WaitKind::OTHER:
            // An id no longer in the table counts as ended too.
            return !IsRunning(s.other);
        default:
            return false;
    }
}

template <class F>
void CoroutineScheduler::ResumeWhere(F&& pick) {
    // Sequences started while resuming are appended and have already run to their first wait.
    size_t n = states_.size();
    // Goes by index because a resumed sequence may start others, and that push_back can reallocate
    // the vector.
    for (size_t i = 0; i < n; ++i) {
        CoroutineState& s = *states_[i];
        if (!s.ownerRef) {  // owner destroyed without telling us
            if (!s.done) Finish(s);
            continue;
        }
        if (pick(s)) Resume(s);
    }
    // Finished states are removed only by the outermost pass, as an inner one would change the
    // indices the outer loop still uses.
    if (depth_ == 0) Compact();
}

void CoroutineScheduler::ResumeFrame() {
    ResumeWhere([&](const CoroutineState& s) { return Ready(s, false, false); });
}
void CoroutineScheduler::ResumeEndOfFrame() {
    ResumeWhere([&](const CoroutineState& s) { return Ready(s, true, false); });
}
void CoroutineScheduler::ResumeFixedStep() {
    ResumeWhere([&](const CoroutineState& s) { return Ready(s, false, true); });
}

void CoroutineScheduler::NoteFixedStep() {
    ++fixedSteps;
}

// Moves live states forward in their order: with A done, B live and C done, B goes to index 0 and
// A and C become spares.
void CoroutineScheduler::Compact() {
    size_t keep = 0;
    for (size_t i = 0; i < states_.size(); ++i) {
        if (!states_[i]->done)
            states_[keep++] = std::move(states_[i]);
        else if (spare_.size() < 256)
            spare_.push_back(std::move(states_[i]));  // kept for the next start
    }
    states_.resize(keep);
}

}  // namespace Engine
