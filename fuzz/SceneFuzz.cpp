// libFuzzer target: scene files and template trees through the loader (make fuzz).
#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  bw::fuzz::LoadSceneText(data, size);
  return 0;
}
