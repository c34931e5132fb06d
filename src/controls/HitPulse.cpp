#include "controls/HitPulse.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Feel.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"

namespace bw {

namespace {
constexpr int kStepsBetweenSearches = 30;  // the player's car appears in the level's first frame
}

void HitPulse::Describe(ClassBuilder<HitPulse>& c) {
  c.Field("hardHit", &HitPulse::hardHit).Field("quietSeconds", &HitPulse::quietSeconds);
}
BW_REGISTER_COMPONENT(HitPulse);

void HitPulse::OnPhysicsStep() {
  const double step = scene().time().physicsStep;
  sinceLast_ += step;
  if (!car_ || !car_->IsActive()) {
    known_ = false;
    if (search_-- > 0) return;
    search_ = kStepsBetweenSearches;
    car_.Reset(nullptr);
    for (Component* c : scene().components())
      if (auto* body = dynamic_cast<RigidBody*>(c);
          body && !c->destroyed() && c->IsActive() && c->object().tag() == "Player")
        car_.Reset(body);
    if (!car_) return;
  }
  const Vec3 v = car_->velocity();
  if (known_) {
    // Across the ground only, and more than any change up or down in the same step: a landing's
    // friction slows the car too, but the fall's stop is the larger change then.
    const Vec3 d = v - last_;
    const float across = std::sqrt(d.x * d.x + d.z * d.z);
    if (across > hardHit && across > std::fabs(d.y) && sinceLast_ >= quietSeconds) {
      Pulse(60, std::min(1.0f, across / (4 * hardHit)));
      sinceLast_ = 0;
    }
  }
  last_ = v;
  known_ = true;
}

}  // namespace bw
