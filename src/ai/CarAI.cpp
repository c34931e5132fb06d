#include "ai/CarAI.h"

#include <algorithm>
#include <cmath>

#include "ai/Difficulty.h"
#include "platform/core/DebugDraw.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/store/ProgressStore.h"
#include "track/Path.h"

namespace bw {

namespace {
constexpr float kKmh = 3.6f;
constexpr float kNoBend = 1e4f;   // m/s: a straight
constexpr float kCrawl = 2.5f;    // m/s: the least it slows to for an obstacle ahead
constexpr float kFollowRoom = 3;  // m between its sensors and what is ahead that it keeps
constexpr float kBrakeGain = 2;   // m/s² more braking for each m/s over the speed allowed
constexpr float kGravity = 9.81f;
constexpr float kWaypointReach = 10.3f;  // m from a waypoint at which it heads for the next
constexpr float kPassedReach = 30;       // m within which a waypoint behind it counts as passed
constexpr float kRearBrakeShare = 0.5f;  // of the front's bend braking on the rear (LookAhead)
constexpr float kTrafficMinReach = 20;   // m ahead it watches other cars at least
constexpr float kTrafficRoom = 7;        // m between centres it keeps behind a car
constexpr float kTrafficWidth = 2.2f;    // m across within which a car ahead is in its way
constexpr float kLeastDrive = 0.7f;  // of its drive it keeps at the slowest pace, to leave the grid
constexpr float kStallSpeed = 3;     // km/h below which a driven car counts as stalled
constexpr float kStallFor = 0.5f;    // s stalled before it backs out
constexpr float kBackFor = 1.6f;     // s it backs out for
constexpr float kCalmSwerveSpeed = 5;  // m/s up to which it swerves at full lock
constexpr float kFacingWall = 0.5f;    // cosine: a wall more head-on than 60 degrees is ahead
constexpr float kLockSlip = 0.2f;      // braking slip past the tyres' peak
constexpr float kBrakeGrip = 0.55f;    // of the tyres' grip its bend braking may use
constexpr float kPassHold = 2.5f;      // s it stays on its passing side once the way is clear
constexpr float kPassShift = 2.5f;     // m/s it moves across the road to pass or back
constexpr float kSlowerBy = 0.5f;      // m/s slower than it that a car ahead must be to be passed

// The most sideways grip the car's tyres give, as an acceleration: its least gripping wheel's
// peak on a plain road.
float TyreGrip(const WheelCollider& a, const WheelCollider& b, const WheelCollider& c,
               const WheelCollider& d) {
  float least = 1e9f;
  for (const WheelCollider* w : {&a, &b, &c, &d})
    least = std::min(least, w->sidewaysFriction.peakGrip * w->sidewaysFriction.stiffness);
  return least * kGravity;
}
}  // namespace

void CarAI::Describe(ClassBuilder<CarAI>& c) {
  c.Field("path", &CarAI::path)
      .Required()
      .Field("maxSteerAngle", &CarAI::maxSteerAngle)
      .Field("WheelFL", &CarAI::WheelFL)
      .Required()
      .Field("WheelFR", &CarAI::WheelFR)
      .Required()
      .Field("WheelRL", &CarAI::WheelRL)
      .Required()
      .Field("WheelRR", &CarAI::WheelRR)
      .Required()
      .Field("MaxMotorTorque", &CarAI::MaxMotorTorque)
      .Field("MaxBrakingTorque", &CarAI::MaxBrakingTorque)
      .Field("MaxSpeed", &CarAI::MaxSpeed)
      .Field("centreOfMass", &CarAI::centreOfMass)
      .Field("isBraking", &CarAI::isBraking)
      .Field("SensorLength", &CarAI::SensorLength)
      .Field("FrontSensorPosition", &CarAI::FrontSensorPosition)
      .Field("FrontSideSensorPosition", &CarAI::FrontSideSensorPosition)
      .Field("FrontSensorAngle", &CarAI::FrontSensorAngle)
      .Field("BendGrip", &CarAI::BendGrip)
      .Field("BendBraking", &CarAI::BendBraking)
      .Field("Pace", &CarAI::Pace)
      .Field("FollowsDifficulty", &CarAI::FollowsDifficulty)
      .Field("PassOffset", &CarAI::PassOffset)
      .Field("LookAhead", &CarAI::LookAhead)
      .Validate([](const CarAI& ai, CheckReport& r) {
        if (!(ai.Pace > 0 && ai.Pace <= 1))
          r.Error("Pace", "a pace is a fraction of the car's limits, above 0 and at most 1");
        if (!ai.object().Find<RigidBody>())
          r.Error("", "an opponent car needs a RigidBody on its own object");
        if (ai.BendGrip > 0 && ai.BendBraking <= 0)
          r.Error("BendBraking", "an opponent that slows for bends needs a braking above 0 m/s²");
        SceneObject* p = ai.path.get();
        if (p && p->transform().children().empty())
          r.Error("path",
                  "the path '" + p->Path() + "' has no waypoint: add child objects under it");
      });
}
BW_REGISTER_COMPONENT(CarAI);

void CarAI::OnSceneStart() {
  body_ = object().Find<RigidBody>();
  body_->SetCenterOfMass(centreOfMass);
  world_ = scene().System<PhysicsWorld>();
  Path::CollectNodes(path->transform(), nodes);
  currentNode_ = 0;
  pace_ = Pace;
  if (FollowsDifficulty) {
    const ProgressStore* store = scene().services().store;
    int32_t d = store ? store->GetInt(kDifficultySettingKey, kDifficultyNormal) : kDifficultyNormal;
    pace_ = std::min(1.0f, Pace * kDifficultyPaceFactor[ClampDifficulty(d)]);
  }
  // The grip it plans bends with, so that it takes them at its pace of its car's bend speed:
  // never more than its tyres hold.
  tyreGrip_ = TyreGrip(*WheelFL, *WheelFR, *WheelRL, *WheelRR);
  const float grip = std::min(BendGrip * pace_ * pace_, tyreGrip_);
  passShift_ = 0;
  passHold_ = 0;
  stalled_ = backing_ = 0;
  others_.clear();
  if (LookAhead > 0)
    for (Component* c : scene().components()) {
      auto* other = dynamic_cast<RigidBody*>(c);
      if (!other || other == body_ || c->destroyed()) continue;
      if (other->object().Find<CarAI>() || other->object().tag() == "Player")
        others_.emplace_back(other);
    }
  // Each waypoint's bend: the turn between the legs either side of it over their mean length.
  const size_t n = nodes.size();
  nodeBendSpeed_.assign(n, kNoBend);
  nodeGap_.assign(n, 0);
  for (size_t i = 0; i < n && n >= 3; ++i) {
    Vec3 a = nodes[(i + n - 1) % n]->position(), b = nodes[i]->position(),
         c = nodes[(i + 1) % n]->position();
    Vec3 in{b.x - a.x, 0, b.z - a.z}, out{c.x - b.x, 0, c.z - b.z};
    nodeGap_[i] = out.Length();
    float turn = AngleBetween(in, out) * kDegToRad;
    if (BendGrip > 0 && turn > 1e-3f)
      nodeBendSpeed_[i] = std::sqrt(grip * 0.5f * (in.Length() + out.Length()) / turn);
  }
}

float CarAI::SpeedLimit() const {
  if (BendGrip <= 0 || nodes.empty()) return std::min(MaxSpeed * pace_, followLimit_);
  // Every bend within braking reach: the speed from which BendBraking slows to its own in time.
  float speed = std::max(0.0f, GroundSpeed() / kKmh);
  float reach = speed * speed / (2 * BendBraking) + 20;
  float limit = MaxSpeed * pace_ / kKmh;
  const size_t n = nodes.size();
  size_t i = static_cast<size_t>(currentNode_);
  Vec3 here = transform().position(), next = nodes[i]->position();
  float distance = Vec3{next.x - here.x, 0, next.z - here.z}.Length();
  for (size_t k = 0; k < n && distance < reach; ++k, i = (i + 1) % n) {
    float bend = nodeBendSpeed_[i];
    limit = std::min(limit, std::sqrt(bend * bend + 2 * BendBraking * distance));
    distance += nodeGap_[i];
  }
  return std::min(limit * kKmh, followLimit_);
}

void CarAI::OnPhysicsStep() {
  Sensors();
  WatchTraffic();
  PlanPassing();
  ApplySteer();
  Drive();
  CheckWaypointDistance();
  Braking();
  BackOut();
}

bool CarAI::Sense(Vec3 origin, Vec3 direction, bool& hitTerrain, Vec3* normal) {
  hitTerrain = false;
  RaycastHit hit;
  if (!world_->Raycast(origin, direction, SensorLength, hit, this)) return false;
  if (hit.collider->object().tag() == "Terrain") {
    hitTerrain = true;
    return false;
  }
  if (sensorLineCount_ < sensorLines_.size())
    sensorLines_[sensorLineCount_++] = {origin, hit.point};
  if (normal) *normal = hit.normal;
  if (PassOffset != 0 && Dot(direction, transform().forward()) > 0.999f)
    if (auto* other = hit.collider->object().FindInParents<RigidBody>())
      if (Dot(other->velocity(), transform().forward()) < GroundSpeed() / kKmh - kSlowerBy)
        slowerAhead_ = true;
  // Slowing for what is ahead: no faster than it goes along our way, plus a metre a second for
  // each metre of room beyond the last few, never slower than a crawl that can steer round it.
  if (BendGrip > 0 && Dot(direction, transform().forward()) > 0.999f) {
    auto* other = hit.collider->object().FindInParents<RigidBody>();
    // At speed a straight ray meets the outside barrier of every bend: it slows for a car, or
    // a wall that faces it, not for one it glances along.
    if (LookAhead > 0 && !other && Dot(hit.normal, direction) > -kFacingWall) return true;
    float along = other ? Dot(other->velocity(), transform().forward()) : 0;
    float room = std::max(kCrawl, along + (hit.distance - kFollowRoom));
    followLimit_ = std::min(followLimit_, room * kKmh);
  }
  return true;
}

void CarAI::Sensors() {
  Transform& t = transform();
  const Vec3 forward = t.forward(), up = t.up(), right = t.right();
  float avoidMultiplier = 0;
  Vec3 base = t.position() + forward * FrontSensorPosition.z + up * FrontSensorPosition.y;
  avoiding = false;
  sensorLineCount_ = 0;
  followLimit_ = 1e9f;
  slowerAhead_ = false;
  bool terrain = false;

  // Right side: a straight ray, and only when it meets nothing at all, the angled one.
  Vec3 rightOrigin = base + right * FrontSideSensorPosition;
  if (Sense(rightOrigin, forward, terrain)) {
    avoiding = true;
    avoidMultiplier -= 1;
  } else if (!terrain &&
             Sense(rightOrigin, Quat::AngleAxis(FrontSensorAngle, up) * forward, terrain)) {
    avoiding = true;
    avoidMultiplier -= 0.5f;
  }

  // Left side, mirrored.
  Vec3 leftOrigin = rightOrigin - right * FrontSideSensorPosition * 2;
  if (Sense(leftOrigin, forward, terrain)) {
    avoiding = true;
    avoidMultiplier += 1;
  } else if (!terrain &&
             Sense(leftOrigin, Quat::AngleAxis(-FrontSensorAngle, up) * forward, terrain)) {
    avoiding = true;
    avoidMultiplier += 0.5f;
  }

  // Both or neither side blocked: one more look ahead decides by the surface's facing.
  if (avoidMultiplier == 0) {
    Vec3 normal;
    if (Sense(leftOrigin, forward, terrain, &normal)) {
      avoiding = true;
      avoidMultiplier = normal.x < 0 ? -1.0f : 1.0f;
    }
  }

  if (avoiding) {
    // At speed a full swerve spins the car: with LookAhead it swerves less the faster it goes.
    float swerve = maxSteerAngle * avoidMultiplier;
    if (LookAhead > 0)
      swerve *= std::min(1.0f, kCalmSwerveSpeed / std::max(1.0f, GroundSpeed() / kKmh));
    WheelFL->SetSteerAngle(swerve);
    WheelFR->SetSteerAngle(swerve);
  }
}

void CarAI::WatchTraffic() {
  if (LookAhead <= 0) return;
  Transform& t = transform();
  const Vec3 here = t.position(), forward = Flat(t.forward()), right = Flat(t.right());
  const float mine = GroundSpeed() / kKmh;
  const float braking = BendGrip > 0 ? BendBraking : 4.0f;
  const float reach = std::max(kTrafficMinReach, mine * mine / (2 * braking) + kTrafficRoom);
  // Where passing would take it, across from where it is now.
  const float passSide = PassOffset - passShift_;
  passBlocked_ = false;
  for (const Ref<RigidBody>& other : others_) {
    if (!other || !other->IsActive()) continue;
    Vec3 offset = Flat(other->transform().position() - here);
    float ahead = Dot(offset, forward), across = Dot(offset, right);
    if (PassOffset != 0 && ahead > -kTrafficRoom && ahead < reach &&
        std::fabs(across - passSide) < kTrafficWidth)
      passBlocked_ = true;
    if (ahead <= 0 || ahead > reach || std::fabs(across) > kTrafficWidth) continue;
    float theirs = Dot(other->velocity(), forward);
    if (theirs < mine - kSlowerBy) slowerAhead_ = PassOffset != 0 || slowerAhead_;
    if (BendGrip <= 0) continue;
    float room = std::max(0.0f, ahead - kTrafficRoom);
    float slower = std::max(0.0f, theirs - 1.0f);
    float allowed = std::max(kCrawl, std::sqrt(slower * slower + 2 * braking * room));
    followLimit_ = std::min(followLimit_, allowed * kKmh);
  }
}

bool CarAI::BackOut() {
  if (LookAhead <= 0 || isBraking) {
    stalled_ = backing_ = 0;
    return false;
  }
  const float dt = scene().time().physicsStep;
  if (backing_ > 0) {
    backing_ -= dt;
    // Reverse with the wheels turned against where it wants to go, so its nose swings round.
    float steer = -WheelFL->steerAngle();
    float torque = -MaxMotorTorque;
    for (WheelCollider* w : {WheelFL.get(), WheelFR.get(), WheelRL.get(), WheelRR.get()})
      w->SetBrakeTorque(0);
    WheelFL->SetSteerAngle(steer);
    WheelFR->SetSteerAngle(steer);
    WheelFL->SetMotorTorque(torque);
    WheelFR->SetMotorTorque(torque);
    return true;
  }
  bool driving =
      !bendBraking_;  // it means to go on (a wheel spinning past its limit cuts the drive)
  stalled_ = driving && std::fabs(GroundSpeed()) < kStallSpeed ? stalled_ + dt : 0;
  if (stalled_ < kStallFor) return false;
  stalled_ = 0;
  backing_ = kBackFor;
  return false;
}

void CarAI::PlanPassing() {
  if (PassOffset == 0) return;
  const float dt = scene().time().physicsStep;
  passHold_ = slowerAhead_ && !passBlocked_ ? kPassHold : std::max(0.0f, passHold_ - dt);
  float wanted = passHold_ > 0 ? PassOffset : 0;
  passShift_ += std::clamp(wanted - passShift_, -kPassShift * dt, kPassShift * dt);
}

Vec3 CarAI::SteerTarget() const {
  const size_t n = nodes.size();
  size_t i = static_cast<size_t>(currentNode_);
  Vec3 at = nodes[i]->position();
  Vec3 from = nodes[(i + n - 1) % n]->position();
  if (LookAhead > 0) {
    // Along the legs from the car through its waypoint and on, to the reach its speed gives.
    float reach = std::max(kWaypointReach, LookAhead * std::max(0.0f, GroundSpeed() / kKmh));
    Vec3 here = transform().position();
    from = here;
    float left = reach;
    for (size_t k = 0; k < n; ++k, i = (i + 1) % n) {
      Vec3 next = nodes[i]->position();
      float leg = Vec3{next.x - from.x, 0, next.z - from.z}.Length();
      if (leg >= left) {
        at = from + (next - from) * (left / leg);
        break;
      }
      left -= leg;
      from = next;
      at = next;
    }
  }
  if (passShift_ == 0) return at;
  // Sideways to the leg that leads to the point.
  Vec3 leg{at.x - from.x, 0, at.z - from.z};
  float len = leg.Length();
  if (len <= 0) return at;
  Vec3 right{leg.z / len, 0, -leg.x / len};
  return at + right * passShift_;
}

void CarAI::ApplySteer() {
  if (avoiding || nodes.empty()) return;
  Vec3 local = transform().WorldToLocal(SteerTarget());
  float len = local.Length();
  float steer = len > 0 ? local.x / len * maxSteerAngle : 0;
  WheelFL->SetSteerAngle(steer);
  WheelFR->SetSteerAngle(steer);
}

float CarAI::GroundSpeed() const {
  return Dot(body_->velocity(), transform().forward()) * kKmh;
}

void CarAI::Drive() {
  CurrentSpeed = WheelFL->radius * kTwoPi * WheelFL->rpm() * 60 / 1000;
  // The bend rule goes by the body's speed: a braked wheel turns slower than the car moves.
  float bendLimit = BendGrip > 0 ? SpeedLimit() : 1e9f, ground = GroundSpeed();
  bool drive = CurrentSpeed < MaxSpeed * pace_ && ground < bendLimit && !isBraking;
  float torque = drive ? MaxMotorTorque * std::max(pace_, kLeastDrive) : 0;
  WheelFL->SetMotorTorque(torque);
  WheelFR->SetMotorTorque(torque);
  // Over the speed ahead allows: brake all four wheels (see Braking).
  bendOver_ = (ground - bendLimit) / kKmh;
  bendBraking_ = BendGrip > 0 && !isBraking && ground > bendLimit + 2;
}

void CarAI::CheckWaypointDistance() {
  if (nodes.empty()) return;
  Vec3 here = transform().position(), node = nodes[currentNode_]->position();
  float distance = (here - node).Length();
  bool reached = distance < kWaypointReach;
  // Steering for a point ahead it may pass a waypoint wide: past it along the next leg counts.
  // Past the line through the waypoint square to the bend's mean direction counts too.
  if (LookAhead > 0 && !reached && distance < kPassedReach) {
    const size_t n = nodes.size(), i = static_cast<size_t>(currentNode_);
    Vec3 in = Flat(node - nodes[(i + n - 1) % n]->position());
    Vec3 out = Flat(nodes[(i + 1) % n]->position() - node);
    float a = in.Length(), b = out.Length();
    if (a > 0 && b > 0) reached = Dot(Flat(here - node), in * (1 / a) + out * (1 / b)) > 0;
  }
  if (reached)
    currentNode_ = currentNode_ == static_cast<int>(nodes.size()) - 1 ? 0 : currentNode_ + 1;
}

void CarAI::Braking() {
  // A quarter of the car slowed at BendBraking on each wheel, and harder the further it is over.
  float bend = 0;
  if (bendBraking_)
    bend = body_->mass * std::min(BendBraking + kBrakeGain * bendOver_, kBrakeGrip * tyreGrip_) *
           WheelFL->radius / 4;
  // At speed the rear wheels, lightened under braking, take less so they do not lock first.
  float torque = isBraking ? MaxBrakingTorque : LookAhead > 0 ? bend * kRearBrakeShare : bend;
  if (LookAhead > 0 && !isBraking) {
    // A wheel slipping past its grip's peak is let go for a step, as a driver eases the pedal.
    auto held = [](const WheelCollider& w, float t) {
      return w.groundHit().forwardSlip < -kLockSlip ? 0.0f : t;
    };
    WheelFL->SetBrakeTorque(held(*WheelFL, bend));
    WheelFR->SetBrakeTorque(held(*WheelFR, bend));
    WheelRL->SetBrakeTorque(held(*WheelRL, torque));
    WheelRR->SetBrakeTorque(held(*WheelRR, torque));
    return;
  }
  WheelFL->SetBrakeTorque(bend);
  WheelFR->SetBrakeTorque(bend);
  WheelRL->SetBrakeTorque(torque);
  WheelRR->SetBrakeTorque(torque);
}

void CarAI::DrawDevOverlay(DebugDraw& draw) {
  for (size_t i = 0; i < sensorLineCount_; ++i)
    draw.DrawLine(sensorLines_[i].first, sensorLines_[i].second, {1, 0.2f, 0.2f});
}

}  // namespace bw
