#include "platform/physics/PhysicsHeap.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <cstdint>
#include <new>

#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

namespace bw {

namespace {

constexpr int kSmallestShift = 4;  // 16 bytes
constexpr int kLargestShift = 16;  // 64 KiB: larger blocks (a mesh's tree) come and go at load
constexpr int kSizes = kLargestShift - kSmallestShift + 1;
constexpr int kUnkept = -1;
constexpr std::size_t kAlignment = 16;  // what Bullet asks of its blocks

// Just before each block: where its memory starts, and its size's list (or kUnkept).
struct Header {
  void* raw;
  int size;
};
static_assert(sizeof(Header) <= kAlignment);

struct FreeBlock {
  FreeBlock* next;
};

// Plain zero-initialised data, ready before any constructor runs.
FreeBlock* gFree[kSizes];
int gFreeCount[kSizes];

constexpr std::size_t SizeOf(int list) {
  return std::size_t{1} << (kSmallestShift + list);
}

// The list whose blocks hold `bytes`, or kSizes when none is large enough.
int ListFor(std::size_t bytes) {
  int list = 0;
  while (list < kSizes && SizeOf(list) < bytes) ++list;
  return list;
}

// A block from the heap: `bytes` at `alignment`, the header just before them.
void* NewBlock(std::size_t bytes, std::size_t alignment, int list) {
  char* raw = static_cast<char*>(::operator new(sizeof(Header) + alignment - 1 + bytes));
  const auto start = reinterpret_cast<std::uintptr_t>(raw + sizeof(Header));
  void* block = reinterpret_cast<void*>((start + alignment - 1) & ~std::uintptr_t{alignment - 1});
  Header* header = static_cast<Header*>(block) - 1;
  header->raw = raw;
  header->size = list;
  return block;
}

void PushFree(void* block, int list) {
  ASAN_POISON_MEMORY_REGION(block, SizeOf(list));
  ASAN_UNPOISON_MEMORY_REGION(block, sizeof(FreeBlock));
  auto* free = static_cast<FreeBlock*>(block);
  free->next = gFree[list];
  gFree[list] = free;
  ++gFreeCount[list];
}

void* Allocate(std::size_t bytes, int alignment) {
  const std::size_t align = std::max(kAlignment, static_cast<std::size_t>(alignment));
  const int list = align == kAlignment ? ListFor(bytes) : kSizes;
  if (list == kSizes) return NewBlock(bytes, align, kUnkept);
  void* block = gFree[list];
  if (block) {
    gFree[list] = gFree[list]->next;
    --gFreeCount[list];
  } else {
    block = NewBlock(SizeOf(list), kAlignment, list);
  }
  ASAN_POISON_MEMORY_REGION(block, SizeOf(list));
  ASAN_UNPOISON_MEMORY_REGION(block, bytes);
  return block;
}

void Release(void* block) {
  if (!block) return;
  const Header& header = static_cast<Header*>(block)[-1];
  if (header.size == kUnkept)
    ::operator delete(header.raw);
  else
    PushFree(block, header.size);
}

[[maybe_unused]] const bool kInstalled = (btAlignedAllocSetCustomAligned(Allocate, Release), true);

// What a world reserves: blocks per body of the sizes that its pairs' collision algorithms take
// as bodies meet things, and of the sizes of the arrays that grow with the contacts (the
// solver's, the pair cache's, the islands'), with a few larger ones for a pile-up. About three
// times what the shipped levels' races take at most, on autopilot or idle.
struct Reserve {
  std::size_t size;
  int perBody;
  int fixed;
};
constexpr Reserve kReserve[] = {
    {16, 12, 0},  {32, 4, 0},   {64, 4, 0},   {128, 3, 0},  {256, 2, 0},   {512, 2, 0},
    {1024, 1, 0}, {2048, 1, 0}, {4096, 0, 2}, {8192, 0, 2}, {16384, 0, 1}, {32768, 0, 1},
};

}  // namespace

void ReservePhysicsBlocks(std::size_t size, int count) {
  const int list = ListFor(size);
  if (list == kSizes) return;
  while (gFreeCount[list] < count) PushFree(NewBlock(SizeOf(list), kAlignment, list), list);
}

void ReservePhysicsMemory(int bodies) {
  for (const Reserve& r : kReserve) ReservePhysicsBlocks(r.size, r.perBody * bodies + r.fixed);
}

}  // namespace bw
