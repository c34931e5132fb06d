// The opponent driver: follows a waypoint loop, looks ahead with five sensor rays to steer around
// obstacles (colliders tagged "Terrain" are not obstacles), drives the front wheels below its speed
// limit and brakes the rear wheels while braking is set. It drives its wheels directly.
// A level may also have it slow for bends (`BendGrip` above 0): it looks along its waypoints for
// the bends it can reach, takes each at the speed that grip allows, and brakes all four wheels
// to get there in time, and it slows for what its straight sensors see ahead (keeping its room
// behind a slower car) while it steers round it. With `BendGrip` at 0 it drives as the rules above
// say.
// A level sets how it races further: `Pace` drives it at a fraction of its car's top speed and grip
// (the player's difficulty scales that where `FollowsDifficulty` is set, never past 1), and
// `PassOffset` moves it that far to the right of its path (negative: left) while a slower car
// blocks its way, so it can go by; `LookAhead` steers it for a point along its path that many
// seconds of its speed ahead rather than at its next waypoint, which is calm at speed. Their
// defaults leave it driving as before.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Described.h"
#include "platform/scene/Ref.h"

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
  float BendGrip = 0;              // m/s², sideways, it takes bends with; 0: no slowing for bends
  float BendBraking = 5;           // m/s², the slowing it plans on before a bend
  float Pace = 1;                  // of MaxSpeed and BendGrip it drives at
  bool FollowsDifficulty = false;  // the player's difficulty scales Pace
  float PassOffset = 0;            // m right of its path it passes a slower car at; 0: it follows
  float LookAhead = 0;  // s of its speed ahead along the path it steers for; 0: its waypoint

  // Pace after the difficulty, as the race drives it.
  float RacePace() const { return pace_; }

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

  // Where along the road it aims: its waypoint, moved sideways while it passes.
  Vec3 SteerTarget() const;
  // With LookAhead: the cars on its line ahead within braking reach slow it to their speed in
  // time, and a slower one makes it pass (its sensors see too short a way at speed).
  void WatchTraffic();
  void PlanPassing();
  // With LookAhead: stalled against something while driving, it backs off it a moment, turning
  // the other way. True while it backs.
  bool BackOut();

  std::vector<Transform*> nodes;
  std::vector<float> nodeBendSpeed_;  // m/s the bend at each waypoint allows (with BendGrip)
  std::vector<float> nodeGap_;        // m from each waypoint to the next
  int currentNode_ = 0;
  bool bendBraking_ = false;
  float bendOver_ = 0;        // m/s over the speed allowed
  float followLimit_ = 1e9f;  // km/h: what its straight sensors saw ahead allows
  bool avoiding = false;
  float pace_ = 1;
  float tyreGrip_ = 1e9f;     // m/s² sideways its tyres hold
  bool slowerAhead_ = false;  // a straight sensor saw a car ahead slower than it this step
  bool passBlocked_ = false;  // a car beside or ahead where it would pass
  float passHold_ = 0;        // s it keeps to its passing side after the car ahead is clear
  float passShift_ = 0;       // m to the right of its path it aims now
  RigidBody* body_ = nullptr;
  std::vector<Ref<RigidBody>> others_;
  float stalled_ = 0;  // s it has driven without moving
  float backing_ = 0;  // s of backing out left  // the other cars: opponents and the player's
  PhysicsWorld* world_ = nullptr;
  // The sensor rays that met an obstacle in the last step, for the development overlay.
  std::array<std::pair<Vec3, Vec3>, 5> sensorLines_{};
  size_t sensorLineCount_ = 0;
};

}  // namespace bw
