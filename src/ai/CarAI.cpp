#include "ai/CarAI.h"

#include <algorithm>
#include <cmath>

#include "platform/core/DebugDraw.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"
#include "track/Path.h"

namespace bw {

namespace {
constexpr float kKmh = 3.6f;
constexpr float kNoBend = 1e4f;   // m/s: a straight
constexpr float kCrawl = 2.5f;    // m/s: the least it slows to for an obstacle ahead
constexpr float kFollowRoom = 3;  // m between its sensors and what is ahead that it keeps
constexpr float kBrakeGain = 2;   // m/s² more braking for each m/s over the speed allowed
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
      .Validate([](const CarAI& ai, CheckReport& r) {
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
      nodeBendSpeed_[i] = std::sqrt(BendGrip * 0.5f * (in.Length() + out.Length()) / turn);
  }
}

float CarAI::SpeedLimit() const {
  if (BendGrip <= 0 || nodes.empty()) return std::min(MaxSpeed, followLimit_);
  // Every bend within braking reach: the speed from which BendBraking slows to its own in time.
  float speed = std::max(0.0f, GroundSpeed() / kKmh);
  float reach = speed * speed / (2 * BendBraking) + 20;
  float limit = MaxSpeed / kKmh;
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
  ApplySteer();
  Drive();
  CheckWaypointDistance();
  Braking();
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
  // Slowing for what is ahead: no faster than it goes along our way, plus a metre a second for
  // each metre of room beyond the last few, never slower than a crawl that can steer round it.
  if (BendGrip > 0 && Dot(direction, transform().forward()) > 0.999f) {
    auto* other = hit.collider->object().FindInParents<RigidBody>();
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
    WheelFL->SetSteerAngle(maxSteerAngle * avoidMultiplier);
    WheelFR->SetSteerAngle(maxSteerAngle * avoidMultiplier);
  }
}

void CarAI::ApplySteer() {
  if (avoiding || nodes.empty()) return;
  Vec3 local = transform().WorldToLocal(nodes[currentNode_]->position());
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
  bool drive = CurrentSpeed < MaxSpeed && ground < bendLimit && !isBraking;
  float torque = drive ? MaxMotorTorque : 0;
  WheelFL->SetMotorTorque(torque);
  WheelFR->SetMotorTorque(torque);
  // Over the speed ahead allows: brake all four wheels (see Braking).
  bendOver_ = (ground - bendLimit) / kKmh;
  bendBraking_ = BendGrip > 0 && !isBraking && ground > bendLimit + 2;
}

void CarAI::CheckWaypointDistance() {
  if (nodes.empty()) return;
  if ((transform().position() - nodes[currentNode_]->position()).Length() < 10.3f)
    currentNode_ = currentNode_ == static_cast<int>(nodes.size()) - 1 ? 0 : currentNode_ + 1;
}

void CarAI::Braking() {
  // A quarter of the car slowed at BendBraking on each wheel, and harder the further it is over.
  float bend = 0;
  if (bendBraking_)
    bend = body_->mass * (BendBraking + kBrakeGain * bendOver_) * WheelFL->radius / 4;
  float torque = isBraking ? MaxBrakingTorque : bend;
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
