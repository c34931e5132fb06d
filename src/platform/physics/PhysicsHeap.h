// The physics library's memory. Every allocation Bullet makes comes here (the hook is set before
// main): blocks of power-of-two sizes wait on a free list per size and are used again, so a pair
// of objects that meets reuses the blocks the last pair to part let go. A block is taken from
// the heap (through operator new, which the tests' allocation counters see) only when its list
// is empty, or when it is larger than the largest kept size; blocks are kept for the process's
// life. The physics runs on one thread.
#pragma once

#include <cstddef>

namespace bw {

// Makes sure at least `count` blocks that hold `size` bytes wait on their free list.
void ReservePhysicsBlocks(std::size_t size, int count);

// Reserves what the contacts of a world with `bodies` moving bodies take while it runs: the
// pairs' collision algorithms and their child arrays, the contact arrays of the solver and the
// pair cache as they grow. A world calls it when its bodies come, so that its steps take nothing
// from the heap.
void ReservePhysicsMemory(int bodies);

}  // namespace bw
