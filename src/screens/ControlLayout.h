// Places the level's driving controls as the settings ask: pedals on the right (or on the left for
// left-handed play), at the chosen size, the steering buttons hidden while tilt steers; and with
// auto-accelerate on, holds the accelerator while
// the race clock runs and the brake is not held, so the race can be driven with one thumb.
#pragma once

#include <vector>

#include "platform/scene/Described.h"
#include "platform/ui/Widgets.h"

namespace bw {

class TimeController;

class ControlLayout final : public Component {
 public:
  static void Describe(ClassBuilder<ControlLayout>& c);

  Ref<SceneObject> accelerator, brake, steerLeft, steerRight;
  Ref<SceneObject> handbrake;  // optional: shown only with the handbrake button setting on

  void OnSceneStart() override;
  void OnFrame() override;

 private:
  struct Base {
    float anchorX, x, y, width, height;
  };
  struct Placed {
    Ref<Widget> widget;
    Base base;  // as the scene placed it
    Label* label;
    float baseFont;
    int control;  // which of the controls it is (mirrored), or -1 for a part inside one
  };
  void Collect(SceneObject& control, int index);
  void Apply();
  std::vector<Placed> placed_;
  // The controls as placed: accelerator, brake, left, right, handbrake.
  static constexpr int kControls = 5;
  static constexpr int kSteerLeft = 2, kSteerRight = 3, kHandbrake = 4;
  Base controls_[kControls]{};
  int32_t version_ = -1;
  bool holding_ = false;
  bool steerByTilt_ = false;
  Ref<TimeController> clock_;
};

}  // namespace bw
