/*
 * Keeps one program-wide list of reset functions and runs them in registration order.
 */
#include "platform/scene/ClassState.h"

namespace bw {

std::vector<ClassStateReset>& ClassStateResets() {
  static std::vector<ClassStateReset> resets;
  return resets;
}

void ResetClassState() {
  for (ClassStateReset reset : ClassStateResets()) reset();
}

}  // namespace bw
