// The opponent driver: follows a waypoint loop, looks ahead with five sensor rays to steer around
// obstacles (colliders tagged "Terrain" are not obstacles), drives the front wheels below its speed
// limit and brakes the rear wheels while braking is set. It drives its wheels directly.
// A level may also have it slow for bends (`BendGrip` above 0): it looks along its waypoints for
// the bends it can reach, takes each at the speed that grip allows, and brakes all four wheels
// to get there in time, and it slows for what its straight sensors see ahead (keeping its room
// behind a slower car) while it steers round it. With `BendGrip` at 0 it drives as the rules above
// say.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Described.h"

namespace bw {

class PhysicsWorld;
class RigidBody;
class WheelCollider;

class CarAI final : public Component {
 public:
  static void Describe(ClassBuilder<CarAI>& c);

  Ref<SceneObject> path;
  float maxSteerAngle = 20;
  Ref<WheelCollider> WheelFL, WheelFR, WheelRL, WheelRR;
  float MaxMotorTorque = 0;
  float MaxBrakingTorque = 0;
  float CurrentSpeed = 0;  // km/h, from the front left wheel
  float MaxSpeed = 0;      // km/h
  Vec3 centreOfMass;
  bool isBraking = false;
  float SensorLength = 0;
  Vec3 FrontSensorPosition{0, 0.2f, 0.5f};
  float FrontSideSensorPosition = 0;
  float FrontSensorAngle = 30;
  float BendGrip = 0;     // m/s², sideways, it takes bends with; 0: no slowing for bends
  float BendBraking = 5;  // m/s², the slowing it plans on before a bend

  int currentNode() const { return currentNode_; }
  // km/h: MaxSpeed, or lower before a bend it could not take faster or behind what it sees ahead.
  float SpeedLimit() const;
  // km/h along the car's heading, from its body.
  float GroundSpeed() const;
  bool isAvoiding() const { return avoiding; }

  void OnSceneStart() override;
  void OnPhysicsStep() override;
  void DrawDevOverlay(DebugDraw& draw) override;

 private:
  void Sensors();
  void ApplySteer();
  void Drive();
  void CheckWaypointDistance();
  void Braking();
  // Casts one sensor ray; true when it met a collider that is not "Terrain" (an obstacle).
  bool Sense(Vec3 origin, Vec3 direction, bool& hitTerrain, Vec3* normal = nullptr);

  std::vector<Transform*> nodes;
  std::vector<float> nodeBendSpeed_;  // m/s the bend at each waypoint allows (with BendGrip)
  std::vector<float> nodeGap_;        // m from each waypoint to the next
  int currentNode_ = 0;
  bool bendBraking_ = false;
  float bendOver_ = 0;        // m/s over the speed allowed
  float followLimit_ = 1e9f;  // km/h: what its straight sensors saw ahead allows
  bool avoiding = false;
  RigidBody* body_ = nullptr;
  PhysicsWorld* world_ = nullptr;
  // The sensor rays that met an obstacle in the last step, for the development overlay.
  std::array<std::pair<Vec3, Vec3>, 5> sensorLines_{};
  size_t sensorLineCount_ = 0;
};

}  // namespace bw
