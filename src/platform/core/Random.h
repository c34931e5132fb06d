// The game's one random generator, seeded once per run so headless runs repeat exactly.
#pragma once

#include <cstdint>
#include <random>

namespace bw {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : engine_(seed) {}
  void Seed(uint64_t seed) { engine_.seed(seed); }
  // Uniform in the closed range [min, max].
  float Range(float min, float max);

 private:
  std::mt19937_64 engine_;
};

}  // namespace bw
