/*
 * Splits the speed ratio into noOfGears equal bands: NextGear picks the band, NextGearFactor eases
 * towards the place within it, and RevsFor turns both into revs.
 */
#include "vehicle/Gearbox.h"

#include "platform/core/Math.h"

namespace bw {

float CurveFactor(float factor) {
  return 1 - (1 - factor) * (1 - factor);
}

int32_t NextGear(int32_t gear, float f, int32_t noOfGears) {
  const float w = 1.0f / static_cast<float>(noOfGears);
  const float lower = w * static_cast<float>(gear);
  const float upper = w * static_cast<float>(gear + 1);
  int32_t next = gear;
  // With 5 gears, gear 2 covers 0.4 to 0.6: f = 0.65 gives 3 and f = 0.35 gives 1.
  if (gear > 0 && f < lower) --next;
  if (f > upper && next < noOfGears - 1) ++next;
  return next;
}

float NextGearFactor(float gearFactor, int32_t gear, float f, float dt, int32_t noOfGears) {
  const float w = 1.0f / static_cast<float>(noOfGears);
  const float target =
      InverseLerp(w * static_cast<float>(gear), w * static_cast<float>(gear + 1), f);
  return Lerp(gearFactor, target, dt * 5);
}

float RevsFor(int32_t gear, float gearFactor, float revRangeBoundary, int32_t noOfGears) {
  const float gearNumFactor = static_cast<float>(gear) / static_cast<float>(noOfGears);
  // Gear 2 of 5 with a boundary of 1 runs from 0.64 to 1.
  const float revsRangeMin = ULerp(0, revRangeBoundary, CurveFactor(gearNumFactor));
  const float revsRangeMax = ULerp(revRangeBoundary, 1, gearNumFactor);
  return ULerp(revsRangeMin, revsRangeMax, gearFactor);
}

}  // namespace bw
