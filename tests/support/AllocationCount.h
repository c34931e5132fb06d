// Counts the heap allocations of the test program: the global operator new is replaced (in
// AllocationCount.cpp) by one that counts each call. The physics library's blocks come from the
// heap through operator new too (PhysicsHeap), so they count.
#pragma once

#include <atomic>

namespace bw::test {

extern std::atomic<long long> heapAllocations;

}  // namespace bw::test
