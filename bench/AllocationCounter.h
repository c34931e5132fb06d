// Counts heap allocations in a benchmark program (replaces the global operator new).
#pragma once

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace bw::bench {
inline std::atomic<long long> allocations{0};
}

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Include in exactly one source file of a benchmark program. The physics library's own
// allocations are sent through operator new, so they count too.
#define BW_COUNT_ALLOCATIONS                                                    \
  void* operator new(std::size_t n) {                                           \
    ++bw::bench::allocations;                                                   \
    if (void* p = std::malloc(n ? n : 1)) return p;                             \
    throw std::bad_alloc();                                                     \
  }                                                                             \
  void operator delete(void* p) noexcept {                                      \
    std::free(p);                                                               \
  }                                                                             \
  void operator delete(void* p, std::size_t) noexcept {                         \
    std::free(p);                                                               \
  }                                                                             \
  static const bool bwPhysicsCounted =                                          \
      (btAlignedAllocSetCustom([](std::size_t n) { return ::operator new(n); }, \
                               [](void* p) { ::operator delete(p); }),          \
       true);
