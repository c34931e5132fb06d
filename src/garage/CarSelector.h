// The garage's class-wide position; the garage menu component itself builds on it.
#pragma once

#include <cstdint>

namespace bw {

struct CarSelector {
  // Garage position 0 to 7; lives from program start to end, 0 at start.
  static inline int32_t CarSelectorNumber = 0;
};

}  // namespace bw
