// The car controller: once per physics step its input component hands it steering, throttle, foot
// brake and handbrake, and it sets the four wheels' steer angles and torques, keeps the car under
// its top speed, runs the gearbox and rev model, the grip assists and the wheel-slip effects.
//
// The controller classes of the game behave alike: the behaviour lives once in CarControllerT, and
// each car of the roster (vehicle/CarRoster.h) has its own final class registered under its own
// name, so each car's input, sound and speed readout find the class that belongs to them.
#pragma once

#include <array>
#include <cstdint>

#include "platform/core/Math.h"
#include "platform/scene/Described.h"
#include "vehicle/CarRoster.h"
#include "vehicle/CarTypes.h"

namespace bw {

class RigidBody;
class WheelCollider;
class WheelEffects;
struct WheelContact;

template <class Self, int DefaultTopspeed = 200>
class CarControllerT : public Component {
 public:
  static void Describe(ClassBuilder<Self>& c);

  // Number of gears, once per controller class; not tuning.
  static inline int32_t NoOfGears = 5;

  // The ground under the four wheels (front left, front right, rear left, rear right).
  using Ground = std::array<WheelContact, 4>;

  // Once per physics step from the car's input component, on the wheels' ground contacts of the
  // last physics step.
  void Move(float steering, float accel, float footbrake, float handbrake);
  // The same step on the given ground: the assists and the wheel-slip pass read it.
  void Move(float steering, float accel, float footbrake, float handbrake, const Ground& ground);

  float CurrentSteerAngle() const { return m_SteerAngle; }
  // Miles per hour, whatever the speed unit says.
  float CurrentSpeed() const;
  float MaxSpeed() const { return m_Topspeed; }
  float Revs() const { return m_Revs; }
  float AccelInput() const { return m_AccelInput; }
  float BrakeInput() const { return m_BrakeInput; }

  // Speed at the last step in the unit of m_SpeedType, before the cap; 0 until the first step.
  float speed = 0;

  // Run-time state, read by tests and the development overlay.
  int32_t GearNum() const { return m_GearNum; }
  float OldRotation() const { return m_OldRotation; }
  float CurrentTorque() const { return m_CurrentTorque; }
  float MaxHandbrakeTorque() const { return m_MaxHandbrakeTorque; }

  void OnSceneStart() override;

 protected:
  // Tuning, set per car in the scene.
  CarDriveType m_CarDriveType = CarDriveType::FourWheelDrive;
  std::array<Ref<WheelCollider>, 4> m_WheelColliders;
  std::array<Ref<SceneObject>, 4> m_WheelMeshes;
  std::array<Ref<WheelEffects>, 4> m_WheelEffects;
  Vec3 m_CentreOfMassOffset;
  float m_MaximumSteerAngle = 0;
  float m_SteerHelper = 0;
  float m_TractionControl = 0;
  float m_FullTorqueOverAllWheels = 0;
  float m_ReverseTorque = 0;
  float m_MaxHandbrakeTorque = 0;
  float m_Downforce = 100;
  SpeedType m_SpeedType = SpeedType::MPH;
  float m_Topspeed = DefaultTopspeed;
  float m_RevRangeBoundary = 1;
  float m_SlipLimit = 0;
  float m_BrakeTorque = 0;

 private:
  void ApplyDrive(float accel, float footbrake);
  void CapSpeed();
  void GearChanging();
  void CalculateGearFactor();
  void CalculateRevs();
  void SteerHelper(const Ground& ground);
  void AddDownForce();
  void CheckForWheelSpin(const Ground& ground);
  void TractionControl(const Ground& ground);
  void AdjustTorque(float forwardSlip);
  bool AnySkidSoundPlaying() const;
  float SpeedRatio() const;
  RigidBody* WheelBody() const;

  float m_SteerAngle = 0;
  int32_t m_GearNum = 0;
  float m_GearFactor = 0;
  float m_OldRotation = 0;
  float m_CurrentTorque = 0;
  Ref<RigidBody> m_Rigidbody;
  float m_Revs = 0;
  float m_AccelInput = 0;
  float m_BrakeInput = 0;
};

// One final class per roster row, registered under its own name. The Bison's nitro and upgrade
// panel write the full torque and top speed of its class.
#define BW_DECLARE_CAR_CONTROLLER(name, Controller, ...)                             \
  class Controller final                                                             \
      : public CarControllerT<Controller, kCarRoster[RosterIndex(#name)].topspeed> { \
   public:                                                                           \
    using CarControllerT::m_FullTorqueOverAllWheels;                                 \
    using CarControllerT::m_Topspeed;                                                \
  };
BW_CAR_ROSTER(BW_DECLARE_CAR_CONTROLLER)
#undef BW_DECLARE_CAR_CONTROLLER

}  // namespace bw
