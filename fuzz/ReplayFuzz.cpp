// libFuzzer target: replay files through their parser (make fuzz).
#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  bw::fuzz::ParseReplay(data, size);
  return 0;
}
