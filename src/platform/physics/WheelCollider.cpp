// The wheel's step, run by the physics world before Bullet's own step, for all wheels of a body
// in turn: cast for the ground, the suspension's push, then spin and tyre forces, then (for
// wheels holding a car at rest) a few passes that cancel creeping. Impulses go to the body at
// once, so each wheel sees what the wheels before it did.
#include "platform/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/DebugDraw.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/GripCurveField.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"

namespace bw {

namespace {

constexpr float kCastLift = 0.5f;     // casts start this far above the mount
constexpr float kHysteresis = 0.01f;  // stays grounded this far past full droop
constexpr float kMinSpeed = 1.0f;     // slip denominators never go below this (m/s)
constexpr float kMaxBrake = 1e7f;     // brake torques are capped here before any division
constexpr float kMaxWallCos = 0.5f;   // ground steeper than 60 degrees is a wall
constexpr float kHoldSpeed = 0.3f;    // below this for kHoldDelay a wheel holds the car still
constexpr float kHoldDelay = 0.1f;
constexpr float kAirSpinLoss = 0.1f;  // share of its spin a wheel in the air loses per second
constexpr float kLoadCap = 3.0f;      // tyre load at most this many times the static load

float Sign(float x) {
  return x > 0 ? 1.0f : (x < 0 ? -1.0f : 0.0f);
}

Vec3 PointVelocity(const btRigidBody* body, Vec3 point) {
  if (!body) return {};
  return FromBt(body->getVelocityInLocalPoint(ToBt(point) - body->getCenterOfMassPosition()));
}

// Effective mass of the body and the ground together along `dir` at `point`.
float EffectiveMass(const btRigidBody& body, const btRigidBody* ground, Vec3 point, Vec3 dir) {
  float inv = body.computeImpulseDenominator(ToBt(point), ToBt(dir));
  if (ground) inv += ground->computeImpulseDenominator(ToBt(point), ToBt(dir));
  return inv > 0 ? 1.0f / inv : 0.0f;
}

void Push(btRigidBody& body, btRigidBody* ground, Vec3 point, Vec3 impulse) {
  body.applyImpulse(ToBt(impulse), ToBt(point) - body.getCenterOfMassPosition());
  if (ground) ground->applyImpulse(ToBt(-impulse), ToBt(point) - ground->getCenterOfMassPosition());
}

btRigidBody* DynamicBody(const btCollisionObject* o) {
  btRigidBody* b = const_cast<btRigidBody*>(btRigidBody::upcast(o));
  return b && b->getInvMass() > 0 ? b : nullptr;
}

// A wheel's spin for one step: its inertia and radius, the brake and motor torques on it.
struct TyreSpin {
  float I, rad, brake, motor, dt;
  // Spin with no tyre force: the motor, then a brake that can stop the wheel but never reverse it.
  float Free(float omega) const {
    float w = omega + dt * motor / I;
    if (brake * dt >= I * std::fabs(w)) return 0.0f;
    return w - Sign(w) * brake * dt / I;
  }
};

// The tyre's push along its rolling direction, and how the wheel turns with it.
struct TyreRoll {
  float fx = 0;
  bool locked = false;
  float spinFree = 0;  // the spin without the tyre's push
};

// Rolling direction: spin integrated implicitly against the tyre's slope, so a slow car does not
// chatter between grip and slip.
TyreRoll TyreRollForce(const TyreSpin& s, const GripCurve& curve, float omega, float vx, float muN,
                       float mx) {
  TyreRoll out;
  const float u = omega * s.rad - vx;
  const float d = std::max({std::fabs(vx), std::fabs(omega * s.rad), kMinSpeed});
  const float f0 = Sign(u) * muN * curve.Evaluate(std::fabs(u) / d);
  const float k = muN * std::max(curve.Slope(std::fabs(u) / d), 0.0f);
  const float trial = omega + s.dt * (s.motor - s.rad * f0) / s.I;
  if (s.brake * s.dt >= s.I * std::fabs(trial)) {
    out.locked = true;
    out.fx = -Sign(vx) * muN * curve.Evaluate(std::fabs(vx) / d);
    float most = std::fabs(vx) * mx / s.dt;
    out.fx = Clamp(out.fx, -most, most);
    return out;
  }
  const float sign = Sign(trial);
  const float next =
      omega + s.dt * (s.motor - sign * s.brake - s.rad * f0) / (s.I + s.dt * s.rad * s.rad * k / d);
  out.fx = f0 + k * s.rad * (next - omega) / d;
  // Never more than brings wheel and ground to the same speed within this step.
  out.spinFree = s.Free(omega);
  const float uf = out.spinFree * s.rad - vx;
  const float most = std::fabs(uf) / (s.rad * s.rad / s.I + 1.0f / mx) / s.dt;
  out.fx = Clamp(out.fx, -most, most);
  if (out.fx * uf < 0) out.fx = 0;
  return out;
}

// Sideways: grip against the slide, never more than stops it.
float TyreSideForce(const GripCurve& curve, float vx, float vy, float muN, float my, float dt,
                    float& sideSlip) {
  sideSlip = vy / std::max(std::fabs(vx), kMinSpeed);
  float fy = -Sign(sideSlip) * muN * curve.Evaluate(std::fabs(sideSlip));
  const float most = std::fabs(vy) * my / dt;
  return Clamp(fy, -most, most);
}

// Both together stay within the friction ellipse; the rolling direction gives way first.
float TyreWithinEllipse(float fx, float fy, float fxMax, float fyMax) {
  if (fxMax > 0 && fyMax > 0) {
    float side = fy / fyMax;
    float rest = std::max(0.0f, 1 - side * side);
    float allowed = fxMax * std::sqrt(rest);
    if (std::fabs(fx) > allowed) fx = Sign(fx) * allowed;
  }
  return fx;
}

}  // namespace

void WheelCollider::Describe(ClassBuilder<WheelCollider>& c) {
  c.Field("center", &WheelCollider::center)
      .Field("radius", &WheelCollider::radius)
      .Check<float>(
          &WheelCollider::radius, [](const float& r) { return r > 0; },
          "a wheel needs a radius above 0")
      .Field("mass", &WheelCollider::mass)
      .Check<float>(
          &WheelCollider::mass, [](const float& m) { return m > 0; },
          "a wheel needs a mass above 0")
      .Field("suspensionDistance", &WheelCollider::suspensionDistance)
      .Check<float>(
          &WheelCollider::suspensionDistance, [](const float& d) { return d >= 0; },
          "a wheel's suspension distance cannot be negative")
      .Field("spring", &WheelCollider::spring)
      .Field("damper", &WheelCollider::damper)
      .Field("forwardFriction", &WheelCollider::forwardFriction)
      .Field("sidewaysFriction", &WheelCollider::sidewaysFriction)
      .Field("maxSpinSpeed", &WheelCollider::maxSpinSpeed)
      .Validate([](const WheelCollider& w, CheckReport& report) {
        if (!w.object().FindInParents<RigidBody>())
          report.Error("",
                       "a wheel collider must be under a rigid body: add a RigidBody to the "
                       "car object above it, or move the wheel under the car");
      });
}
BW_REGISTER_COMPONENT(WheelCollider);

WheelCollider::~WheelCollider() {
  if (rt_->world) rt_->world->Remove(*this);
}

void WheelCollider::OnActivated() {
  rt_->length = suspensionDistance;
  if (PhysicsWorld* world = scene().System<PhysicsWorld>()) world->Add(*this);
}

void WheelCollider::OnDeactivated() {
  if (rt_->world) rt_->world->Remove(*this);
  rt_->grounded = false;
  rt_->hit = WheelContact{};
}

void WheelCollider::SetMotorTorque(float t) {
  rt_->motorTorque = std::isfinite(t) ? t : 0.0f;
  if (t != 0 && rt_->body) rt_->body->WakeUp();
}

void WheelCollider::SetBrakeTorque(float t) {
  rt_->brakeTorque = t > 0 ? t : 0.0f;  // NaN and negatives release
}

void WheelCollider::SetSteerAngle(float degrees) {
  rt_->steerDegrees = std::isfinite(degrees) ? degrees : 0.0f;
}

float WheelCollider::rpm() const {
  return rt_->omega * 60.0f / kTwoPi;
}

bool WheelCollider::GroundContact(WheelContact& hit) const {
  hit = rt_->hit;
  return rt_->grounded;
}

void WheelCollider::Pose(Vec3& position, Quat& rotation) const {
  const Transform* base = rt_->body ? &rt_->body->transform() : nullptr;
  Vec3 mount;
  Quat frame;
  if (base && rt_->resolved) {
    mount = base->position() + base->rotation() * rt_->mountPosition;
    frame = base->rotation() * rt_->mountRotation;
  } else {
    frame = transform().rotation();
    mount = transform().position() + frame * center;
  }
  position = mount - (frame * Vec3::Up()) * rt_->length;
  rotation = frame * Quat::AngleAxis(rt_->steerDegrees, Vec3::Up()) *
             Quat::AngleAxis(rt_->angle * kRadToDeg, Vec3::Right());
}

// ---- the step ---------------------------------------------------------------------------------

void WheelCollider::Cast(btRigidBody& body, float) {
  auto& r = *rt_;
  RigidBody& owner = *r.body;
  const Transform& base = owner.transform();
  uint64_t key = PoseKey(transform(), &base);
  if (key != r.mountKey) {
    // Where the wheel sits on the body, from the transforms (rarely changes).
    Quat toLocal = base.rotation().Conjugate();
    r.mountPosition =
        toLocal * (transform().position() + transform().rotation() * center - base.position());
    r.mountRotation = toLocal * transform().rotation();
    r.mountKey = key;
  }
  const btTransform& t = body.getWorldTransform();
  Quat qb = FromBt(t.getRotation());
  Vec3 pb = FromBt(t.getOrigin()) - qb * owner.rt_->com;
  Quat qw = qb * r.mountRotation;
  r.up = qw * Vec3::Up();
  r.mount = pb + qb * r.mountPosition;
  if (!(r.turnDegrees == r.steerDegrees)) {
    r.turn = Quat::AngleAxis(r.steerDegrees, Vec3::Up());
    r.turnDegrees = r.steerDegrees;
  }
  r.forward = qw * (r.turn * Vec3::Forward());

  const float travel = suspensionDistance;
  const float reach = kCastLift + travel + radius + kHysteresis;
  Vec3 from = r.mount + r.up * kCastLift;
  Vec3 to = from - r.up * reach;
  ClosestRay ray(ToBt(from), ToBt(to), &body);
  ray.m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
  r.world->impl().CastRay(ray);

  bool grounded = false;
  float length = 0;
  Vec3 normal;
  if (ray.hasHit()) {
    normal = FromBt(ray.m_hitNormalWorld).Normalized();
    length = ray.m_closestHitFraction * reach - kCastLift - radius;
    grounded =
        Dot(normal, r.up) >= kMaxWallCos && length <= travel + (r.grounded ? kHysteresis : 0);
  }
  r.grounded = grounded;
  r.ground = nullptr;
  if (!grounded) {
    r.hit = WheelContact{};
    r.length = travel;
    r.rawLength = travel;
    return;
  }
  r.rawLength = length;
  r.length = Clamp(length, 0.0f, travel);
  r.hit.point = FromBt(ray.m_hitPointWorld);
  r.hit.normal = normal;
  r.hit.collider = PhysicsWorld::Impl::ColliderOf(ray.m_collisionObject, ray.part);
  r.ground = DynamicBody(ray.m_collisionObject);
  r.groundGrip = r.hit.collider ? std::max(0.0f, r.hit.collider->friction) : 1.0f;
}

void WheelCollider::PrepareSuspension(btRigidBody& body, float dt) {
  auto& r = *rt_;
  r.load = r.gripLoad = 0;
  if (!r.grounded) {
    r.lambda = 0;
    return;
  }
  const Vec3 c = r.hit.point, n = r.hit.normal;
  r.massN = EffectiveMass(body, r.ground, c, n);
  // A soft constraint on the travel: stiff springs and dampers stay stable at any step.
  const float soft = damper + dt * spring;
  if (soft > 0 && r.massN > 0) {
    r.gamma = 1.0f / (dt * soft);
    r.bias = (dt * spring / soft) * (r.length - suspensionDistance) / dt;
  } else {
    r.gamma = r.bias = 0;
    r.massN = 0;
  }
  // Start from last step's push: at rest the passes then only correct what changed.
  float start = r.massN > 0 ? r.lambda : 0;
  r.lambda = 0;
  if (start > 0) {
    Push(body, r.ground, c, n * start);
    r.lambda = start;
  }
}

void WheelCollider::SolveSuspension(btRigidBody& body) {
  auto& r = *rt_;
  if (!r.grounded || r.massN <= 0) return;
  const Vec3 c = r.hit.point, n = r.hit.normal;
  float vn = Dot(PointVelocity(&body, c) - PointVelocity(r.ground, c), n);
  float delta = -(vn + r.bias + r.gamma * r.lambda) / (1.0f / r.massN + r.gamma);
  float next = std::max(0.0f, r.lambda + delta);
  Push(body, r.ground, c, n * (next - r.lambda));
  r.lambda = next;
}

void WheelCollider::FinishSuspension(btRigidBody& body, float dt) {
  auto& r = *rt_;
  if (!r.grounded) return;
  const Vec3 c = r.hit.point, n = r.hit.normal;
  float push = r.lambda;
  // Bump stop: at full compression the wheel pushes as hard as it must.
  if (r.rawLength <= 0 && r.massN > 0) {
    float vn = Dot(PointVelocity(&body, c) - PointVelocity(r.ground, c), n);
    if (vn < 0) {
      Push(body, r.ground, c, n * (-vn * r.massN));
      push += -vn * r.massN;
    }
  }
  r.load = push / dt;
  const float staticLoad = PhysicsWorld::kGravity * (1.0f / body.getInvMass()) /
                           static_cast<float>(std::max<size_t>(1, r.body->rt_->wheels.size()));
  r.gripLoad = std::min(r.load, kLoadCap * staticLoad);
  r.hit.force = r.load;
}

void WheelCollider::ComputeTyre(btRigidBody& body, float dt, int grounded) {
  auto& r = *rt_;
  const TyreSpin spin{inertia(), radius, std::min(r.brakeTorque, kMaxBrake), r.motorTorque, dt};
  const bool wasHolding = r.holding;
  r.holding = r.holdBraked = false;

  r.tyreImpulse = Vec3{};
  if (!r.grounded) {
    float w = spin.Free(r.omega) * (1 - kAirSpinLoss * dt);
    r.omega = Clamp(w, -maxSpinSpeed, maxSpinSpeed);
    r.slowTime = 0;
    return;
  }

  const Vec3 c = r.hit.point, n = r.hit.normal;
  Vec3 lon = (r.forward - n * Dot(r.forward, n)).Normalized();
  if (lon.SqrLength() == 0) lon = Cross(r.up, n).Normalized();
  Vec3 lat = Cross(n, lon).Normalized();
  r.hit.forwardDir = lon;
  r.hit.sidewaysDir = lat;
  Vec3 v = PointVelocity(&body, c) - PointVelocity(r.ground, c);
  const float vx = Dot(v, lon), vy = Dot(v, lat);
  // The wheels of a body push together, so each may stop only its share of the slide.
  const float share = 1.0f / static_cast<float>(std::max(1, grounded));
  // The whole effective masses are the holding passes' too: found once.
  r.holdMx = EffectiveMass(body, r.ground, c, lon);
  r.holdMy = EffectiveMass(body, r.ground, c, lat);
  const float mx = r.holdMx * share;
  const float my = r.holdMy * share;
  const float muN = r.gripLoad * r.groundGrip;

  // Holding still: a slow wheel that is braked or not driven pins the car instead of sliding it.
  r.slowTime = std::sqrt(vx * vx + vy * vy) < kHoldSpeed ? r.slowTime + dt : 0.0f;
  const bool braked = spin.brake > 0;
  r.holding = r.slowTime >= kHoldDelay && (braked || spin.motor == 0);
  r.holdBraked = r.holding && braked && spin.Free(r.omega) == 0;
  r.holdLimit = muN * std::max(forwardFriction.peak(), sidewaysFriction.peak()) * dt;
  r.holdLon = lon;
  r.holdLat = lat;
  // The passes start from last step's holding push, so a car parked on a slope settles exactly.
  Vec3 held = wasHolding && r.holding ? r.holdImpulse : Vec3{};
  held = lat * Dot(held, lat) + (r.holdBraked ? lon * Dot(held, lon) : Vec3{});
  if (held.Length() > r.holdLimit) held *= r.holdLimit / held.Length();
  r.holdImpulse = held;

  TyreRoll roll;
  if (r.holdBraked)
    roll.locked = true;
  else
    roll = TyreRollForce(spin, forwardFriction, r.omega, vx, muN, mx);
  float fy = 0;
  float sideSlip = 0;
  if (!r.holding) fy = TyreSideForce(sidewaysFriction, vx, vy, muN, my, dt, sideSlip);
  const float fx =
      TyreWithinEllipse(roll.fx, fy, muN * forwardFriction.peak(), muN * sidewaysFriction.peak());

  r.omega = roll.locked ? 0.0f : roll.spinFree - fx * spin.rad * dt / spin.I;
  r.tyreImpulse = (lon * fx + lat * fy) * dt;

  if (r.holding) {
    r.hit.forwardSlip = r.hit.sidewaysSlip = 0;
  } else {
    const float wr = r.omega * spin.rad;
    const float d = std::max({std::fabs(vx), std::fabs(wr), kMinSpeed});
    const float sigma = std::fabs(vx) >= std::fabs(wr) ? Sign(vx) : Sign(wr);
    r.hit.forwardSlip = sigma * (wr - vx) / d;
    r.hit.sidewaysSlip = sideSlip;
  }
}

void WheelCollider::ApplyTyre(btRigidBody& body) {
  if (rt_->grounded)
    Push(body, rt_->ground, rt_->hit.point,
         rt_->tyreImpulse + (rt_->holding ? rt_->holdImpulse : Vec3{}));
}

void WheelCollider::ApplyHold(btRigidBody& body) {
  auto& r = *rt_;
  const Vec3 c = r.hit.point;
  Vec3 v = PointVelocity(&body, c) - PointVelocity(r.ground, c);
  // Cancel the slide (the body's velocity already holds the coming step's gravity).
  Vec3 wanted = r.holdLat * (-Dot(v, r.holdLat) * r.holdMy);
  if (r.holdBraked) wanted += r.holdLon * (-Dot(v, r.holdLon) * r.holdMx);
  Vec3 total = r.holdImpulse + wanted;
  float len = total.Length();
  if (len > r.holdLimit && len > 0) total *= r.holdLimit / len;
  Push(body, r.ground, c, total - r.holdImpulse);
  r.holdImpulse = total;
}

void WheelCollider::Finish(float dt) {
  auto& r = *rt_;
  r.angle = std::fmod(r.angle + r.omega * dt, kTwoPi);
  if (r.angle < 0) r.angle += kTwoPi;
}

// ---- overlay ----------------------------------------------------------------------------------

void WheelCollider::DrawDevOverlay(DebugDraw& draw) {
  Vec3 p;
  Quat q;
  Pose(p, q);
  const Vec3 color = rt_->grounded ? Vec3{0.2f, 1, 0.2f} : Vec3{1, 0.3f, 0.3f};
  Vec3 up = q * Vec3::Up(), fwd = q * Vec3::Forward();
  constexpr int kSegments = 16;
  for (int i = 0; i < kSegments; ++i) {
    float a0 = kTwoPi * i / kSegments, a1 = kTwoPi * (i + 1) / kSegments;
    draw.DrawLine(p + (up * std::cos(a0) + fwd * std::sin(a0)) * radius,
                  p + (up * std::cos(a1) + fwd * std::sin(a1)) * radius, color);
  }
  draw.DrawLine(p, p + fwd * radius, color);  // shows the spin
  if (rt_->body)
    draw.DrawLine(
        p + (rt_->body->transform().rotation() * rt_->mountRotation * Vec3::Up()) * rt_->length, p,
        color);
  if (rt_->grounded) draw.DrawLine(rt_->hit.point, rt_->hit.point + rt_->hit.normal * 0.3f, color);
}

}  // namespace bw
