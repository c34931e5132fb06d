// libFuzzer target: input scripts through their parser (make fuzz).
#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  bw::fuzz::ParseInputScript(data, size);
  return 0;
}
