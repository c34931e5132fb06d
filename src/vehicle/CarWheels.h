// Keeps a wheel model on its physics wheel, once per frame, for cars whose controller moves no
// wheel models (the opponents).
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Described.h"

namespace bw {

class WheelCollider;

class CarWheels final : public Component {
 public:
  static void Describe(ClassBuilder<CarWheels>& c);

  Ref<WheelCollider> targetWheels;
  Vec3 wheelPosition;
  Quat wheelRotation;

  void OnFrame() override;
};

}  // namespace bw
