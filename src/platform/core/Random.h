// The game's one random generator, seeded once per run so headless runs repeat exactly.
#pragma once

#include <cstdint>
#include <random>

namespace bw {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : engine_(seed), seed_(seed) {}
  void Seed(uint64_t seed) {
    engine_.seed(seed);
    seed_ = seed;
    draws_ = 0;
  }
  // Uniform in the closed range [min, max].
  float Range(float min, float max);

  // The generator's state as its seed and the numbers drawn since (what a replay stores), and
  // back to that state.
  uint64_t seed() const { return seed_; }
  uint64_t draws() const { return draws_; }
  void Restore(uint64_t seed, uint64_t draws) {
    Seed(seed);
    engine_.discard(draws);
    draws_ = draws;
  }

 private:
  std::mt19937_64 engine_;
  uint64_t seed_ = 1;
  uint64_t draws_ = 0;
};

}  // namespace bw
