/*
 * Stateless arithmetic that turns revs and throttle into pitch and channel volumes.
 */
#include "audio/EngineBlend.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"

namespace bw {

float EngineBasePitch(float lowPitchMin, float lowPitchMax, float revs) {
  return std::min(lowPitchMax, ULerp(lowPitchMin, lowPitchMax, revs));
}

EngineFades EngineFadesFor(float revs, float accelInput) {
  // Reverse throttle sounds like forward. At revs 0.5 and throttle 0.5 each fade is 0.75, so all
  // four volumes are 0.5625.
  float a = std::fabs(accelInput);
  float h = InverseLerp(0.2f, 0.8f, revs);
  float accFade = 1 - (1 - a) * (1 - a);
  float decFade = 1 - a * a;
  float lowFade = 1 - h * h;
  float highFade = 1 - (1 - h) * (1 - h);
  return {lowFade * accFade, lowFade * decFade, highFade * accFade, highFade * decFade};
}

}  // namespace bw
