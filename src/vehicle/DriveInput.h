// What the pedals see of a car's input component: its dispatch number, the three-valued pedal
// state and the three operations that set it.
#pragma once

#include <cstdint>

#include "platform/scene/Component.h"

namespace bw {

class DriveInput : public Component {
 public:
  void forward() { input = 1; }
  void backward() { input = -1; }
  void PointerUP() { input = 0; }
  int32_t pedalState() const { return input; }
  // The CarSelect number whose pedal presses this input takes; -1 for none.
  virtual int32_t dispatchNumber() const { return -1; }
  // Held on the grid until the race starts: the pedals put no power down and the brakes hold.
  bool heldOnGrid = false;

 protected:
  // +1 accelerator held, -1 brake held, 0 neither.
  int32_t input = 0;
};

}  // namespace bw
