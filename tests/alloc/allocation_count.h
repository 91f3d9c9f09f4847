#pragma once
// The allocation counter of this test binary, whose global operator new is replaced by one that counts
// (frame_allocations_test.cpp): heap allocations so far, on every thread.
long AllocationCount();

// Allocations made while `f` runs, on any thread.
template <typename F>
long AllocationsOf(F&& f) {
    const long before = AllocationCount();
    f();
    return AllocationCount() - before;
}
