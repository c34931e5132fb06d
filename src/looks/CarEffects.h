// What a car throws up as it drives, drawn only: smoke off slipping tyres, dust off the kerbs,
// sparks where its side scrapes a barrier, the nitro flame out of the exhaust. Puffs go to the
// scene's particle pool (the track builder makes one); the component draws its own random
// numbers, so the game's sequence is untouched.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Described.h"

namespace bw {

class Particles;
class RigidBody;
class TrackBuilder;
class WheelCollider;
class BisonCarUserController;

class CarEffects final : public Component {
 public:
  static void Describe(ClassBuilder<CarEffects>& c);

  Vec3 smokeColor{0.85f, 0.85f, 0.85f};
  Vec3 dustColor{0.62f, 0.52f, 0.38f};
  float halfWidth = 0.95f;           // of the body, for scraping the barriers
  Vec3 exhaust{0.5f, 0.42f, -2.2f};  // where the nitro flame leaves the car

  void OnSceneStart() override;
  void OnFrame() override;

 private:
  float Next();  // uniform in [-1, 1]
  Vec3 Spread(float amount) { return {Next() * amount, Next() * amount, Next() * amount}; }
  void Emit(float& owed, float perSecond, float dt, const auto& make);

  Ref<Particles> puffs_;
  Ref<RigidBody> body_;
  Ref<TrackBuilder> track_;
  Ref<BisonCarUserController> nitro_;
  std::vector<Ref<WheelCollider>> wheels_;
  std::vector<float> smokeOwed_, dustOwed_;
  float sparksOwed_ = 0, flameOwed_ = 0;
  size_t nearSample_ = 0;
  uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

}  // namespace bw
