#include "support/AllocationCount.h"

#include <cstdlib>
#include <new>

namespace bw::test {
std::atomic<long long> heapAllocations{0};
}  // namespace bw::test

void* operator new(std::size_t n) {
  ++bw::test::heapAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// The no-throw form too (the standard library's temporary buffers use it): left to the sanitizer's
// own, its blocks would reach the free() below as a mismatch.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  ++bw::test::heapAllocations;
  return std::malloc(n ? n : 1);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
