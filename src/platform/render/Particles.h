// A pool of short-lived puffs drawn as soft squares facing the camera: tyre smoke, dust, sparks
// and flame. Emitters hand in puffs; the pool ages and moves them each frame of scaled time.
// Its memory is taken when the scene is created: a full pool overwrites its oldest puff.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Described.h"

namespace bw {

class Particles final : public Component {
 public:
  static void Describe(ClassBuilder<Particles>& c);

  struct Puff {
    Vec3 position, velocity, color;
    float life = 1;     // seconds
    float size = 0.3f;  // half the side, metres, at birth
    float grow = 1;     // metres of half side added per second
    float alpha = 0.6f;
    float rise = 0;  // upward pull, m/s^2 (negative: falls)
    float age = 0;
  };

  int32_t capacity = 800;

  void Emit(const Puff& puff);
  size_t count() const { return count_; }
  const Puff& at(size_t i) const { return puffs_[i]; }

  void OnCreate() override;
  void OnFrame() override;

 private:
  std::vector<Puff> puffs_;
  size_t count_ = 0, oldest_ = 0;
};

}  // namespace bw
