/*
 * Turns a car's motion into puffs for the scene's particle pool. Scene start looks up the pool,
 * the track, the body, the nitro controller and the car's wheels. Each frame then tests wheel slip
 * and kerb contact, next the nitro flame and last the barrier, and Emit turns a rate per second
 * into whole puffs through a running debt. The barrier test returns early when the car is slow or
 * clear of the wall, so an effect placed after it would be skipped then.
 */
#include "looks/CarEffects.h"

#include <cmath>

#include "controls/CarUserControl.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Particles.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"
#include "track/TrackBuilder.h"

namespace bw {

void CarEffects::Describe(ClassBuilder<CarEffects>& c) {
  c.Field("smokeColor", &CarEffects::smokeColor)
      .Field("dustColor", &CarEffects::dustColor)
      .Field("halfWidth", &CarEffects::halfWidth)
      .Field("exhaust", &CarEffects::exhaust);
}
BW_REGISTER_COMPONENT(CarEffects);

float CarEffects::Next() {
  // A xorshift step: a state of zero would stay zero for ever. The top 24 bits are scaled, so 0
  // gives -1, 2^23 gives 0 and the largest value falls just short of 1.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 7;
  state_ ^= state_ << 17;
  return float(state_ >> 40) / float(1 << 23) - 1.0f;
}

void CarEffects::Emit(float& owed, float perSecond, float dt, const auto& make) {
  // The fraction left over is carried to the next frame, which keeps the rate independent of the
  // frame rate: 25 a second at 0.02 s adds 0.5, so a puff leaves every second frame.
  owed += perSecond * dt;
  for (; owed >= 1; owed -= 1) puffs_->Emit(make());
}

void CarEffects::OnSceneStart() {
  puffs_ = scene().FindFirst<Particles>();
  track_ = scene().FindFirst<TrackBuilder>();
  body_ = object().Find<RigidBody>();
  nitro_ = object().Find<BisonCarUserController>();
  wheels_.clear();
  for (Component* c : scene().components())
    if (auto* w = dynamic_cast<WheelCollider*>(c);
        w && w->object().FindInParents<RigidBody>() == body_.get())
      wheels_.push_back(w);
  smokeOwed_.assign(wheels_.size(), 0);
  dustOwed_.assign(wheels_.size(), 0);
  // Mixing in the component's address gives cars that exist together different sequences, so their
  // puffs do not scatter alike.
  state_ ^= reinterpret_cast<uintptr_t>(this);
}

void CarEffects::OnFrame() {
  float dt = scene().time().deltaTime();
  if (!puffs_ || !body_ || dt <= 0 || !scene().services().drawn) return;
  Vec3 velocity = body_->velocity();
  float speed = velocity.Length();
  Vec3 up{0, 1, 0};
  for (size_t i = 0; i < wheels_.size(); ++i) {
    WheelContact hit;
    if (!wheels_[i] || !wheels_[i]->GroundContact(hit)) continue;
    float slip = std::max(std::fabs(hit.sidewaysSlip), std::fabs(hit.forwardSlip));
    // The rate grows with slip up to a cap: slip 0.5 gives 22.5 puffs a second, and 1.5 or more
    // gives 67.5.
    if (slip > 0.4f && speed > 3)
      Emit(smokeOwed_[i], 45 * std::min(slip, 1.5f), dt, [&] {
        Particles::Puff p;
        p.position = hit.point + up * 0.2f + Spread(0.15f);
        p.velocity = velocity * 0.15f + Spread(0.8f) + up * 0.6f;
        p.color = smokeColor;
        p.life = 1.4f;
        p.size = 0.35f;
        p.grow = 0.7f;
        p.alpha = 0.5f;
        p.rise = 0.8f;
        return p;
      });
    bool kerb = hit.collider && hit.collider->object().name() == "Kerbs";
    if (kerb && speed > 6)
      Emit(dustOwed_[i], 25, dt, [&] {
        Particles::Puff p;
        p.position = hit.point + up * 0.15f + Spread(0.2f);
        p.velocity = velocity * 0.1f + Spread(1.2f) + up * 0.8f;
        p.color = dustColor;
        p.life = 1.1f;
        p.size = 0.3f;
        p.grow = 0.6f;
        p.alpha = 0.45f;
        p.rise = 0.2f;
        return p;
      });
  }
  const Transform& t = transform();
  if (nitro_ && nitro_->timerCount)
    Emit(flameOwed_, 70, dt, [&] {
      Particles::Puff p;
      Vec3 back = -t.forward();
      p.position = t.position() + t.rotation() * exhaust + Spread(0.05f);
      p.velocity = velocity + back * 7 + Spread(0.6f);
      float heat = 0.5f + 0.5f * Next();
      p.color = Vec3{1, 0.55f, 0.15f} * heat + Vec3{0.3f, 0.5f, 1} * (1 - heat);
      p.life = 0.22f;
      p.size = 0.16f;
      p.grow = 0.4f;
      p.alpha = 0.9f;
      return p;
    });
  // Scraping: the body's side reaches the barrier's face.
  const TrackShape* shape = track_ ? track_->shape() : nullptr;
  if (!shape || speed < 4) return;
  const auto& samples = shape->samples();
  Vec3 at = t.position();
  // Squared distance, so the limit of 400 below means 20 m. The modulo lets callers pass an index
  // beyond the end.
  auto dist = [&](size_t k) { return (samples[k % samples.size()].position - at).SqrLength(); };
  // Walk to the nearest section from the last one (cars move a few metres a frame).
  if (nearSample_ >= samples.size() || dist(nearSample_) > 400) {
    for (size_t k = 0; k < samples.size(); ++k)
      if (dist(k) < dist(nearSample_)) nearSample_ = k;
  }
  for (bool moved = true; moved;) {
    moved = false;
    // The step back adds size - 1 because the index is unsigned: with 100 samples, 0 goes to 99.
    // Each move strictly shortens the distance, so the walk ends.
    for (size_t k : {nearSample_ + 1, nearSample_ + samples.size() - 1})
      if (dist(k) < dist(nearSample_)) {
        nearSample_ = k % samples.size();
        moved = true;
      }
  }
  const TrackSample& s = samples[nearSample_];
  float offset = Dot(at - s.position, s.right);
  float wall = s.width / 2 + track_->style.kerbWidth + track_->style.barrierGap;
  // With the wall 6 m from the centre line and a half width of 0.95, sparks start at an offset of
  // about 5 m.
  if (std::fabs(offset) + halfWidth < wall - 0.05f) return;
  float side = offset > 0 ? 1.0f : -1.0f;
  Vec3 contact = s.position + s.right * (side * wall) + up * 0.45f +
                 s.forward * Dot(at - s.position, s.forward);
  Emit(sparksOwed_, 90, dt, [&] {
    Particles::Puff p;
    p.position = contact + Spread(0.2f);
    p.velocity = velocity * 0.5f - s.right * (side * 1.5f) + Spread(2.5f) + up * 1.5f;
    p.color = {1, 0.75f + 0.2f * Next(), 0.25f};
    p.life = 0.35f;
    p.size = 0.09f;
    p.grow = 0;
    p.alpha = 1;
    p.rise = -9;
    return p;
  });
}

}  // namespace bw
