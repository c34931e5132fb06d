#include "platform/core/Random.h"

namespace bw {

float Random::Range(float min, float max) {
  // 24 random bits over [0, 1] inclusive: the same numbers on every platform.
  uint64_t bits = engine_() >> 40;
  ++draws_;
  double t = static_cast<double>(bits) / static_cast<double>((1u << 24) - 1);
  return static_cast<float>(min + (static_cast<double>(max) - min) * t);
}

}  // namespace bw
