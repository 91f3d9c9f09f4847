#pragma once
// The allocation test binary replaces the global operator new with one that counts (counting_allocator.cpp),
// so a test can ask how many heap allocations a piece of code made, on any thread. With QUARTET_ALLOC_TRACE
// set in the environment, the allocations made while a trace runs are also recorded with their call stacks
// and printed, grouped by stack, when it ends: the way to find where a frame still allocates.
#include <cstdio>

namespace AllocCount {

// Allocations made so far by this process, on any thread.
long Total();

// Allocations made while `f` runs, on any thread.
template <typename F>
long Of(F&& f) {
    const long before = Total();
    f();
    return Total() - before;
}

// Whether QUARTET_ALLOC_TRACE asks for call stacks.
bool TraceWanted();
// Records (or stops recording) the call stack of every allocation; a fixed number are kept.
void SetTracing(bool on);
// Prints the stacks recorded since the last print to stderr, the most frequent first, under `title`, and
// forgets them (frames of this program as offsets: `addr2line -fCie tests_alloc OFFSET` names them).
void PrintTrace(const char* title);
// Forgets the stacks recorded so far.
void ClearTrace();

}  // namespace AllocCount
