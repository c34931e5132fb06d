// Under the leak checker, ignores what is allocated on this thread while the GL driver loads, sets
// up, or compiles shaders (software GL does that lazily, during draws): it keeps a few blocks for
// the life of the process, from code whose stacks the checker cannot walk, so no suppression can
// name them. The renderer's own memory lives in long-lived members; everything else stays checked.
#pragma once

#include "platform/core/Sanitized.h"

#if BW_ADDRESS_SANITIZED
#include <sanitizer/lsan_interface.h>
#endif

namespace bw {

struct DriverAllocations {
  DriverAllocations() {
#if BW_ADDRESS_SANITIZED
    __lsan_disable();
#endif
  }
  ~DriverAllocations() {
#if BW_ADDRESS_SANITIZED
    __lsan_enable();
#endif
  }
  DriverAllocations(const DriverAllocations&) = delete;
  DriverAllocations& operator=(const DriverAllocations&) = delete;
};

}  // namespace bw
