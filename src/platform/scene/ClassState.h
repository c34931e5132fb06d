// State that game classes keep for the whole program, across scenes (the garage position, the
// coin balance): each owner registers how to put its state back to the program's start, and a
// Game runs every reset when it is made, so each game starts where a fresh program does. A
// snapshot keeps every such value, so that a second game run for a while in the same program (a
// race's replay shown from its end panel) leaves the first one's values as they were.
#pragma once

#include <functional>
#include <vector>

namespace bw {

using ClassStateReset = void (*)();
std::vector<ClassStateReset>& ClassStateResets();
void ResetClassState();

// Each returns a function that puts its values back as they are now.
using ClassStateKeep = std::function<void()> (*)();
std::vector<ClassStateKeep>& ClassStateKeeps();

class ClassStateSnapshot {
 public:
  ClassStateSnapshot();
  void Restore() const;

 private:
  std::vector<std::function<void()>> restores_;
};

// Registers a reset (at namespace scope in the owner's source file).
#define BW_STATE_CONCAT_INNER(a, b) a##b
#define BW_STATE_CONCAT(a, b) BW_STATE_CONCAT_INNER(a, b)
#define BW_CLASS_STATE_RESET(fn)                                               \
  [[maybe_unused]] static const bool BW_STATE_CONCAT(bw_reset_, __COUNTER__) = \
      (::bw::ClassStateResets().push_back(fn), true)
// Registers a class-wide variable for snapshots (at namespace scope in the owner's source file).
#define BW_CLASS_STATE_KEPT(variable)                                                         \
  [[maybe_unused]] static const bool BW_STATE_CONCAT(bw_keep_, __COUNTER__) =                 \
      (::bw::ClassStateKeeps().push_back(                                                     \
           []() -> std::function<void()> { return [kept = variable] { variable = kept; }; }), \
       true)

}  // namespace bw
