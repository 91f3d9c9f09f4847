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

// From now on, allocations made inside a function whose name contains `within` (and not inside one
// containing `unless`, when given) are counted apart, in SetAside(), not in Total(); null stops it. Each
// allocation is then looked up on its call stack, so this is for the frames a test measures only.
void SetAsideWithin(const char* within, const char* unless = nullptr);
long SetAside();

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
