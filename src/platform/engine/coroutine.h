#pragma once
// Timed sequences as C++20 coroutines. A sequence is started on a component, runs at once up to its first
// wait, and is resumed by the frame loop when its wait is over:
//
//   Co Blink() {
//       co_await WaitForSeconds(0.5f);   // game time (scaled)
//       co_await NextFrame();            // the next frame
//       co_await WaitUntil([this] { return ready; });
//       co_await FadeOut();              // a nested sequence, run to its end
//   }
//   StartCoroutine(Blink());
//
// Sequences stop when stopped by handle, and when their component's object is deactivated or destroyed.
// An exception that escapes a sequence is logged with its owner's name and ends that sequence.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace Engine {

class Component;
struct CoroutineState;

enum class WaitKind : uint8_t {
    NEXT_FRAME,
    SECONDS,
    REALTIME,
    UNTIL,
    WHILE,
    END_OF_FRAME,
    FIXED_UPDATE,
    OTHER
};

class Co {
public:
    struct promise_type {
        CoroutineState* state = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr exception;

        Co get_return_object() { return Co(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
        // Frames come from free lists by size, so that sequences started again and again (a pin leaving,
        // a tween per move) stop reaching the heap once each size has been seen.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Co() = default;
    explicit Co(Handle h) : handle_(h) {}
    Co(Co&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Co& operator=(Co&& o) noexcept;
    Co(const Co&) = delete;
    ~Co();

    // Awaiting a sequence runs it as a nested step of the awaiting one.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume();

    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }
    bool valid() const { return bool(handle_); }

private:
    Handle handle_;
};

// A handle to a started sequence; empty when it could not start or after it ended.
class CoroutineHandle {
public:
    CoroutineHandle() = default;
    explicit CoroutineHandle(uint64_t id) : id_(id) {}
    uint64_t id() const { return id_; }
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    bool operator==(const CoroutineHandle&) const = default;
    // Awaiting a handle waits until that sequence has ended.
    bool await_ready() const noexcept { return !IsRunning(); }
    void await_suspend(Co::Handle h) const noexcept;
    void await_resume() const noexcept {}

private:
    uint64_t id_ = 0;
};

namespace detail {
void SetWait(Co::Handle h, WaitKind kind, double value, std::function<bool()> pred, uint64_t other);
}

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Co::Handle h) const noexcept { detail::SetWait(h, WaitKind::NEXT_FRAME, 0, {}, 0); }
    void await_resume() const noexcept {}
};

// Waits this many seconds of game time (scaled by the time scale).
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Co::Handle h) const noexcept { detail::SetWait(h, WaitKind::SECONDS, seconds, {}, 0); }
    void await_resume() const noexcept {}
};

// Waits this many seconds of unscaled time.
struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Co::Handle h) const noexcept {
        detail::SetWait(h, WaitKind::REALTIME, seconds, {}, 0);
    }
    void await_resume() const noexcept {}
};

// Checks the condition once a frame, after the update pass; continues in the frame it holds.
struct WaitUntil {
    std::function<bool()> pred;
    explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
    bool await_ready() const { return pred(); }
    void await_suspend(Co::Handle h) noexcept { detail::SetWait(h, WaitKind::UNTIL, 0, std::move(pred), 0); }
    void await_resume() const noexcept {}
};

struct WaitWhile {
    std::function<bool()> pred;
    explicit WaitWhile(std::function<bool()> p) : pred(std::move(p)) {}
    bool await_ready() const { return !pred(); }
    void await_suspend(Co::Handle h) noexcept { detail::SetWait(h, WaitKind::WHILE, 0, std::move(pred), 0); }
    void await_resume() const noexcept {}
};

// Continues after the frame has been rendered, in the same frame.
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Co::Handle h) const noexcept { detail::SetWait(h, WaitKind::END_OF_FRAME, 0, {}, 0); }
    void await_resume() const noexcept {}
};

// Continues after the next fixed (physics) step.
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Co::Handle h) const noexcept { detail::SetWait(h, WaitKind::FIXED_UPDATE, 0, {}, 0); }
    void await_resume() const noexcept {}
};

}  // namespace Engine
