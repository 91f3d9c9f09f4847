// The counting global allocator of the allocation test binary, and its optional stack traces.
#include "alloc/counting_allocator.h"

#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

// The replaced operators below pair malloc with free; GCC, seeing a library's `new` inlined next to our
// `delete`, takes them for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {

// Counts calls to the replaced operators and is never reduced by a delete, so a difference of two
// readings gives the allocations made in between, even of memory already freed.
std::atomic<long> allocations{0};

// Traces live in fixed arrays: recording one must not allocate.
constexpr int TRACE_DEPTH = 28;
constexpr int TRACE_SLOTS = 4096;
struct Trace {
    int depth;
    void* frames[TRACE_DEPTH];
};
Trace traces[TRACE_SLOTS];
// Next free slot. It keeps rising past TRACE_SLOTS when the array is full, so readers must clamp
// it before indexing.
std::atomic<int> traceCount{0};
std::atomic<bool> tracing{false};
// Set while this thread captures a stack, so that an allocation made by backtrace itself is
// counted but does not recurse into another capture. Being per thread, it leaves other threads'
// recording alone.
thread_local bool inTrace = false;

// Kept out of line so that it holds a stack frame of its own: PrintTrace drops two leading frames,
// this one and the operator that called it.
__attribute__((noinline)) void Note() {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (!tracing.load(std::memory_order_relaxed) || inTrace) return;
    // The atomic increment gives each recording thread a different slot, so captures need no lock.
    const int slot = traceCount.fetch_add(1, std::memory_order_relaxed);
    if (slot >= TRACE_SLOTS) return;
    inTrace = true;
    traces[slot].depth = backtrace(traces[slot].frames, TRACE_DEPTH);
    inTrace = false;
}

}  // namespace

void* operator new(std::size_t n) {
    Note();
    // malloc(0) may return null, which would be taken for exhaustion here, so a zero size asks for
    // one byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    // Forwards without calling Note, so that an array allocation counts once.
    return operator new(n);
}
void* operator new(std::size_t n, std::align_val_t a) {
    Note();
    const std::size_t al = static_cast<std::size_t>(a);
    // Rounds the size up to a multiple of the alignment, as aligned_alloc traditionally requires:
    // 100 bytes at alignment 64 give 163 / 64 * 64 = 128.
    if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return operator new(n, a);
}
// The non-throwing forms too (std::stable_sort's buffer comes from them): all of them pair with free.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    // Goes through the throwing form, which does the counting, and turns its exception into the
    // null that nothrow callers expect.
    try {
        return operator new(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return operator new(n, std::nothrow);
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    try {
        return operator new(n, a);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return operator new(n, a, std::nothrow);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace AllocCount {

long Total() {
    return allocations.load();
}

bool TraceWanted() {
    const char* v = std::getenv("QUARTET_ALLOC_TRACE");
    // Unset, empty and exactly "0" mean no; any other value, such as "1", means yes.
    return v && *v && std::strcmp(v, "0") != 0;
}

void SetTracing(bool on) {
    if (on) {
        // The first backtrace loads the unwinder, which allocates: do that before recording.
        void* warm[4];
        backtrace(warm, 4);
    }
    tracing = on;
}

void ClearTrace() {
    traceCount = 0;
}

void PrintTrace(const char* title) {
    // Stops recording so that allocations made while printing do not enter the traces being read;
    // the former state returns at the end.
    const bool was = tracing.exchange(false);
    const int n = std::min(traceCount.load(), TRACE_SLOTS);
    std::fprintf(stderr, "== %s: %d allocations traced%s\n", title, traceCount.load(),
                 traceCount.load() > TRACE_SLOTS ? " (only the first kept)" : "");
    // Group equal stacks (skipping the allocator's own frames) and print each once with its count.
    static int order[TRACE_SLOTS];
    static int count[TRACE_SLOTS];
    auto same = [](const Trace& a, const Trace& b) {
        // Depth is compared first, so memcmp reads only the frames both traces filled.
        return a.depth == b.depth && std::memcmp(a.frames, b.frames, sizeof(void*) * a.depth) == 0;
    };
    int groups = 0;
    // order[g] is the first trace of group g and count[g] its size: stacks A, B, A give order 0, 1
    // and count 2, 1.
    for (int i = 0; i < n; ++i) {
        int g = 0;
        while (g < groups && !same(traces[order[g]], traces[i])) ++g;
        if (g == groups) {
            order[groups] = i;
            count[groups++] = 0;
        }
        ++count[g];
    }
    static int byCount[TRACE_SLOTS];
    for (int g = 0; g < groups; ++g) byCount[g] = g;
    // Sorts group indices rather than the groups, so order and count stay matched.
    std::sort(byCount, byCount + groups, [](int a, int b) { return count[a] > count[b]; });
    for (int k = 0; k < groups; ++k) {
        const int g = byCount[k];
        std::fprintf(stderr, "-- %d x\n", count[g]);
        // backtrace_symbols_fd writes straight to descriptor 2, so buffered text must go out first
        // to keep each heading above its stack.
        std::fflush(stderr);
        const Trace& t = traces[order[g]];
        backtrace_symbols_fd(t.frames + 2, std::max(0, t.depth - 2), 2);
    }
    traceCount = 0;
    tracing = was;
}

}  // namespace AllocCount
