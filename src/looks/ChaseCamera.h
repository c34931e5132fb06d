// The chase camera: each frame its object (the main camera, where the engine sound is heard from)
// moves towards a point behind and above the active player car and looks at the car.
#pragma once

#include "platform/scene/Described.h"

namespace bw {

class ChaseCamera final : public Component {
 public:
  static void Describe(ClassBuilder<ChaseCamera>& c);

  float distance = 7.0f;    // metres behind the car
  float height = 2.6f;      // metres above it
  float lookHeight = 1.0f;  // the point looked at, above the car's origin
  float follow = 6.0f;      // how fast it closes on its place, per second
  // The lens widens with the car's speed: this many degrees more at `wideSpeed` m/s and above.
  float widen = 14.0f;
  float wideSpeed = 45.0f;

  // The player's Reduced motion setting: the lens keeps its width whatever the speed.
  static bool& ReducedMotion();

  void OnFrame() override;

 private:
  Ref<SceneObject> target_;
  bool placed_ = false;
  float baseFov_ = -1;
};

}  // namespace bw
