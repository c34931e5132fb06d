// Turns its object slowly about the vertical axis: the garage shows the chosen car from all sides.
#pragma once

#include "platform/scene/Described.h"

namespace bw {

class Turntable final : public Component {
 public:
  static void Describe(ClassBuilder<Turntable>& c);
  float degreesPerSecond = 20;  // in scaled time, so a paused game stands still

  void OnFrame() override;
};

}  // namespace bw
