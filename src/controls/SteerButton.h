// An on-screen steering button (SteerLeft, SteerRight): while held it feeds its value into the
// "Horizontal" axis, as the arrow keys do.
#pragma once

#include "platform/scene/Described.h"

namespace bw {

class SteerButton final : public Component {
 public:
  static void Describe(ClassBuilder<SteerButton>& c);

  float value = 0;  // -1 steers left, +1 right

  void OnPointerDown() override;
  bool PressedByFinger() const override { return true; }
  void OnPointerUp() override;
  void OnDeactivated() override;

 private:
  void Feed(float v);
};

}  // namespace bw
