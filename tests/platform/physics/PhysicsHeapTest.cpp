#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/physics/PhysicsHeap.h"
#include "support/AllocationCount.h"

namespace bw {
namespace {

bool Aligned(const void* p, std::uintptr_t alignment) {
  return reinterpret_cast<std::uintptr_t>(p) % alignment == 0;
}

// The physics library's blocks come from the free lists while they last, then from the heap
// (counted, as operator new counts); blocks let go serve again.
TEST(PhysicsHeap, BlocksComeFromTheHeapOnlyWhenTheirListIsEmpty) {
  constexpr std::size_t kBytes = 3000;  // a 4 KiB list
  constexpr std::size_t kMost = 10000;
  std::vector<void*> blocks, again;  // their room made first: it is not the heap's count here
  blocks.reserve(kMost);
  again.reserve(kMost + 5);
  const long long start = test::heapAllocations;
  while (test::heapAllocations == start && blocks.size() < kMost)
    blocks.push_back(btAlignedAlloc(kBytes, 16));
  ASSERT_EQ(test::heapAllocations - start, 1) << "the list's blocks, then one from the heap";
  for (void* b : blocks) {
    EXPECT_TRUE(Aligned(b, 16));
    std::memset(b, 0xab, kBytes);
  }
  for (void* b : blocks) btAlignedFree(b);
  const long long freed = test::heapAllocations;
  for (size_t i = 0; i < blocks.size(); ++i) again.push_back(btAlignedAlloc(kBytes - 100, 16));
  EXPECT_EQ(test::heapAllocations, freed);
  for (void* b : again) btAlignedFree(b);
  again.clear();

  ReservePhysicsBlocks(kBytes, static_cast<int>(blocks.size()) + 5);
  const long long reserved = test::heapAllocations;
  EXPECT_EQ(reserved - freed, 5);
  for (size_t i = 0; i < blocks.size() + 5; ++i) again.push_back(btAlignedAlloc(kBytes, 16));
  EXPECT_EQ(test::heapAllocations, reserved);
  for (void* b : again) btAlignedFree(b);
}

TEST(PhysicsHeap, LargeBlocksAndWideAlignmentsComeStraightFromTheHeap) {
  struct Case {
    std::size_t bytes;
    int alignment;
  };
  for (Case c : {Case{1 << 20, 16}, Case{100, 64}, Case{100, 128}}) {
    const long long before = test::heapAllocations;
    void* p = btAlignedAlloc(c.bytes, c.alignment);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(Aligned(p, static_cast<std::uintptr_t>(c.alignment))) << c.bytes;
    std::memset(p, 0, c.bytes);
    btAlignedFree(p);
    EXPECT_EQ(test::heapAllocations - before, 1) << c.bytes;
  }
  void* empty = btAlignedAlloc(0, 16);  // a block all the same, as malloc's
  EXPECT_NE(empty, nullptr);
  btAlignedFree(empty);
  btAlignedFree(nullptr);
}

}  // namespace
}  // namespace bw
