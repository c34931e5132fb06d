// Counts heap allocations in a benchmark program (replaces the global operator new). The physics
// library's blocks come from the heap through operator new too (PhysicsHeap), so they count.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace bw::bench {
inline std::atomic<long long> allocations{0};
}

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Include in exactly one source file of a benchmark program.
#define BW_COUNT_ALLOCATIONS                            \
  void* operator new(std::size_t n) {                   \
    ++bw::bench::allocations;                           \
    if (void* p = std::malloc(n ? n : 1)) return p;     \
    throw std::bad_alloc();                             \
  }                                                     \
  void operator delete(void* p) noexcept {              \
    std::free(p);                                       \
  }                                                     \
  void operator delete(void* p, std::size_t) noexcept { \
    std::free(p);                                       \
  }
