// The engine sound of an opponent. The waypoint driver turns its wheels directly, with no gearbox,
// so `OpponentRevs` works out a gear and revs from its speed as the player's cars do, and
// `OpponentCarAudio` blends the same recordings from them.
#pragma once

#include <cstdint>

#include "audio/EngineSoundBlender.h"

namespace bw {

class CarAI;

class OpponentRevs final : public Component {
 public:
  static void Describe(ClassBuilder<OpponentRevs>&) {}

  float Revs() const { return revs_; }
  float AccelInput() const { return accel_; }

  void OnSceneStart() override;
  void OnFrame() override;

 private:
  Ref<CarAI> driver_;
  int32_t gear_ = 0;
  float gearFactor_ = 0;
  float revs_ = 0, accel_ = 0;
};

class OpponentCarAudio final : public EngineSoundBlender<OpponentRevs> {
 public:
  OpponentCarAudio() { randomStart_ = false; }
};

}  // namespace bw
