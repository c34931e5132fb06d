#include "controls/SteerEase.h"

#include <algorithm>

namespace bw {

float SteerEase::Step(float target, float seconds) {
  // Turning further out from straight is the slow way; coming back, or swapping sides, is quick.
  const bool outward = target * value_ >= 0 && std::abs(target) > std::abs(value_);
  const float most = (outward ? kInPerSecond : kBackPerSecond) * std::max(0.0f, seconds);
  value_ += std::clamp(target - value_, -most, most);
  return value_;
}

}  // namespace bw
