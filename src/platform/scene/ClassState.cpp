/*
 * Runs the registered resets, and snapshots registered variables as closures that write their
 * copied values back.
 */
#include "platform/scene/ClassState.h"

namespace bw {

std::vector<ClassStateReset>& ClassStateResets() {
  // Built on first call, because registrations run during static initialisation, in no fixed order
  // across sources.
  static std::vector<ClassStateReset> resets;
  return resets;
}

void ResetClassState() {
  for (ClassStateReset reset : ClassStateResets()) reset();
}

std::vector<ClassStateKeep>& ClassStateKeeps() {
  static std::vector<ClassStateKeep> keeps;
  return keeps;
}

ClassStateSnapshot::ClassStateSnapshot() {
  for (ClassStateKeep keep : ClassStateKeeps()) restores_.push_back(keep());
}

void ClassStateSnapshot::Restore() const {
  for (const auto& restore : restores_) restore();
}

}  // namespace bw
