// Counts the heap allocations of the test program: the global operator new is replaced (in
// AllocationCount.cpp) by one that counts each call.
#pragma once

#include <atomic>

namespace bw::test {

extern std::atomic<long long> heapAllocations;

}  // namespace bw::test
