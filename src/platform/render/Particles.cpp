/*
 * Keeps live puffs packed at the front of an array sized once in OnCreate. Emit appends or, when
 * full, overwrites in a ring; OnFrame ages and moves them and closes the gaps of expired ones.
 */
#include "platform/render/Particles.h"

#include <cmath>

#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"

namespace bw {

void Particles::Describe(ClassBuilder<Particles>& c) {
  c.Field("capacity", &Particles::capacity)
      .Check<int32_t>(
          &Particles::capacity, [](const int32_t& n) { return n >= 1 && n <= 100000; },
          "use 1 to 100000 puffs");
}
BW_REGISTER_COMPONENT(Particles);

void Particles::OnCreate() {
  puffs_.assign(static_cast<size_t>(capacity < 1 ? 1 : capacity), Puff{});
  count_ = oldest_ = 0;
}

void Particles::Emit(const Puff& puff) {
  if (puffs_.empty()) return;
  if (count_ < puffs_.size()) {
    puffs_[count_++] = puff;
    return;
  }
  puffs_[oldest_] = puff;  // full: the oldest makes room
  oldest_ = (oldest_ + 1) % puffs_.size();
}

void Particles::OnFrame() {
  float dt = scene().time().deltaTime();
  if (dt <= 0 || !scene().services().drawn) return;  // puffs only show
  // Exponential, so the drag over a second is the same at any frame rate; a 0.1 s frame keeps
  // about 78% of the velocity.
  float damping = std::exp(-2.5f * dt);
  for (size_t i = 0; i < count_;) {
    Puff& p = puffs_[i];
    p.age += dt;
    if (p.age >= p.life) {
      p = puffs_[--count_];  // the last takes its place
      if (oldest_ >= count_) oldest_ = 0;
      // Without advancing i, so the puff just moved here is aged this frame too.
      continue;
    }
    p.velocity = p.velocity * damping + Vec3{0, p.rise * dt, 0};
    p.position += p.velocity * dt;
    p.size += p.grow * dt;
    ++i;
  }
}

}  // namespace bw
