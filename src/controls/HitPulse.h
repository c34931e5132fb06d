// A short pulse the player feels when the car hits something hard (a barrier, an opponent): a
// change of the player car's speed across the ground in one physics step far beyond what its
// brakes and tyres give, and more than the change up or down: a landing is not a hit.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Described.h"

namespace bw {

class RigidBody;

class HitPulse final : public Component {
 public:
  static void Describe(ClassBuilder<HitPulse>& c);

  float hardHit = 2.5f;       // m/s of ground speed lost or turned in one step
  float quietSeconds = 0.4f;  // between pulses, so scraping along a barrier is one

  void OnPhysicsStep() override;

 private:
  Ref<RigidBody> car_;
  Vec3 last_;
  bool known_ = false;
  double sinceLast_ = 1e9;
  int search_ = 0;
};

}  // namespace bw
