// Eases the keys' and pad buttons' on/off steering in and out, as a thumb sliding onto an
// on-screen button does, so a short tap turns the car a little rather than to full lock. Stepped
// with the physics, from the held input alone, so a replay eases the same.
#pragma once

namespace bw {

class SteerEase {
 public:
  static constexpr float kInPerSecond = 1.0f;    // full lock after 1 s held
  static constexpr float kBackPerSecond = 4.0f;  // back to straight in 0.25 s

  // Moves toward `target` (-1 to 1) over `seconds`: outward at the in rate, toward straight
  // (or across it) at the faster back rate. Returns the eased value.
  float Step(float target, float seconds);
  float value() const { return value_; }
  void Reset() { value_ = 0; }

 private:
  float value_ = 0;
};

}  // namespace bw
