// The on-screen handbrake for touch play: while held it pulls the "Jump" axis, as space and the
// pad's A button do.
#pragma once

#include "platform/scene/Described.h"

namespace bw {

class HandbrakeButton final : public Component {
 public:
  static void Describe(ClassBuilder<HandbrakeButton>& c);

  void OnPointerDown() override;
  bool PressedByFinger() const override { return true; }
  void OnPointerUp() override;
  void OnDeactivated() override;

 private:
  void Pull(float v);
};

}  // namespace bw
