// State that game classes keep for the whole program, across scenes (the garage position, the
// coin balance): each owner registers how to put its state back to the program's start, and a
// Game runs every reset when it is made, so each game starts where a fresh program does.
#pragma once

#include <vector>

namespace bw {

using ClassStateReset = void (*)();
std::vector<ClassStateReset>& ClassStateResets();
void ResetClassState();

// Registers a reset (at namespace scope in the owner's source file).
#define BW_STATE_CONCAT_INNER(a, b) a##b
#define BW_STATE_CONCAT(a, b) BW_STATE_CONCAT_INNER(a, b)
#define BW_CLASS_STATE_RESET(fn)                                               \
  [[maybe_unused]] static const bool BW_STATE_CONCAT(bw_reset_, __COUNTER__) = \
      (::bw::ClassStateResets().push_back(fn), true)

}  // namespace bw
