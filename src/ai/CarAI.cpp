#include "ai/CarAI.h"

#include "ai/Path.h"
#include "platform/core/DebugDraw.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Scene.h"

namespace bw {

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
      .Validate([](const CarAI& ai, CheckReport& r) {
        if (!ai.object().Find<RigidBody>())
          r.Error("", "an opponent car needs a RigidBody on its own object");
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
  Path::CollectNodes(path->transform(), nodes);
  currectNode = 0;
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
  PhysicsWorld* world = scene().System<PhysicsWorld>();
  if (!world->Raycast(origin, direction, SensorLength, hit, this)) return false;
  if (hit.collider->object().tag() == "Terrain") {
    hitTerrain = true;
    return false;
  }
  if (sensorLineCount_ < sensorLines_.size())
    sensorLines_[sensorLineCount_++] = {origin, hit.point};
  if (normal) *normal = hit.normal;
  return true;
}

void CarAI::Sensors() {
  Transform& t = transform();
  const Vec3 forward = t.forward(), up = t.up(), right = t.right();
  float avoidMultiplier = 0;
  Vec3 base = t.position() + forward * FrontSensorPosition.z + up * FrontSensorPosition.y;
  avoiding = false;
  sensorLineCount_ = 0;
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
  Vec3 local = transform().WorldToLocal(nodes[currectNode]->position());
  float len = local.Length();
  float steer = len > 0 ? local.x / len * maxSteerAngle : 0;
  WheelFL->SetSteerAngle(steer);
  WheelFR->SetSteerAngle(steer);
}

void CarAI::Drive() {
  CurrentSpeed = WheelFL->radius * 6.2831855f * WheelFL->rpm() * 60 / 1000;
  float torque = CurrentSpeed < MaxSpeed && !isBraking ? MaxMotorTorque : 0;
  WheelFL->SetMotorTorque(torque);
  WheelFR->SetMotorTorque(torque);
}

void CarAI::CheckWaypointDistance() {
  if (nodes.empty()) return;
  if ((transform().position() - nodes[currectNode]->position()).Length() < 10.3f)
    currectNode = currectNode == static_cast<int>(nodes.size()) - 1 ? 0 : currectNode + 1;
}

void CarAI::Braking() {
  float torque = isBraking ? MaxBrakingTorque : 0;
  WheelRL->SetBrakeTorque(torque);
  WheelRR->SetBrakeTorque(torque);
}

void CarAI::DrawDevOverlay(DebugDraw& draw) {
  for (size_t i = 0; i < sensorLineCount_; ++i)
    draw.DrawLine(sensorLines_[i].first, sensorLines_[i].second, {1, 0.2f, 0.2f});
}

}  // namespace bw
