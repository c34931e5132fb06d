/*
 * Each frame turns an opponent's ground speed, as a share of its MaxSpeed from 0 to 1, into a
 * gear, a gear factor and revs, and sets an on-or-off throttle value.
 */
#include "audio/OpponentEngine.h"

#include <algorithm>
#include <cmath>

#include "ai/CarAI.h"
#include "platform/scene/ClassRegistry.h"
#include "vehicle/Gearbox.h"

namespace bw {

namespace {
constexpr int32_t kOpponentGears = 5;
}

BW_REGISTER_COMPONENT(OpponentRevs);
BW_REGISTER_COMPONENT(OpponentCarAudio);

void OpponentRevs::OnSceneStart() {
  driver_.Reset(object().Find<CarAI>());
}

void OpponentRevs::OnFrame() {
  const CarAI* car = driver_.get();
  // Without a driver or a positive MaxSpeed, which is the divisor below, the last values stay.
  if (!car || car->MaxSpeed <= 0) return;
  const float f = std::clamp(std::fabs(car->GroundSpeed()) / car->MaxSpeed, 0.0f, 1.0f);
  const float dt = static_cast<float>(scene().time().frameDelta);
  // The gear comes first, because the factor and the revs use the new one.
  gear_ = NextGear(gear_, f, kOpponentGears);
  gearFactor_ = NextGearFactor(gearFactor_, gear_, f, dt, kOpponentGears);
  revs_ = RevsFor(gear_, gearFactor_, 1, kOpponentGears);
  // On the throttle unless braking or held back below its own limit.
  accel_ = car->isBraking || car->GroundSpeed() > car->SpeedLimit() ? 0.0f : 1.0f;
}

}  // namespace bw
