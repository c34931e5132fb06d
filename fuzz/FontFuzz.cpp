// libFuzzer target: font files through their check and the text atlas's baking (make fuzz).
#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  bw::fuzz::LoadFont(data, size);
  return 0;
}
