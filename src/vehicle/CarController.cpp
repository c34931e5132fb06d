/*
 * Turns driver input into wheel torques, steering and body velocity, one call of Move per physics
 * step. Move poses the wheel models, steers, drives, caps the speed, applies the handbrake, then
 * updates revs, gear, downforce, skid effects and traction control, in that order. Wheels 0 and 1
 * are the steered front pair, 2 and 3 the rear pair with the handbrake. State carries over between
 * steps: the torque that TractionControl leaves is what the next ApplyDrive hands out, and
 * SteerHelper compares the heading with the one it stored before.
 */
#include "vehicle/CarController.h"

#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"
#include "vehicle/Gearbox.h"
#include "vehicle/WheelEffects.h"

namespace bw {

namespace {
constexpr float kSlowSpeedMph = 5;            // at or below: the brake pedal reverses
constexpr float kForwardHeadingDegrees = 50;  // at or beyond: not moving forward
constexpr float kSteerHelperWindow = 10;      // larger heading changes are not passed on
constexpr float kTractionStep = 10;           // torque change per sample at full traction control

// What the loader accepts (NaN fails both).
using FloatCheck = std::function<bool(const float&)>;
const FloatCheck kUnitRange = [](const float& v) { return v >= 0 && v <= 1; };
const FloatCheck kAboveZero = [](const float& v) { return v > 0; };
}  // namespace

template <class Self, int D>
void CarControllerT<Self, D>::Describe(ClassBuilder<Self>& c) {
  using B = CarControllerT<Self, D>;
  // The wheel arrays are marked required because Move and its helpers use all four entries without
  // testing them.
  c.Field("m_CarDriveType", &B::m_CarDriveType)
      .Field("m_WheelColliders", &B::m_WheelColliders)
      .Required()
      .Field("m_WheelMeshes", &B::m_WheelMeshes)
      .Required()
      .Field("m_WheelEffects", &B::m_WheelEffects)
      .Required()
      .Field("m_CentreOfMassOffset", &B::m_CentreOfMassOffset)
      .Field("m_MaximumSteerAngle", &B::m_MaximumSteerAngle)
      .Field("m_SteerHelper", &B::m_SteerHelper)
      .Check(
          &B::m_SteerHelper, kUnitRange,
          "m_SteerHelper must be from 0 to 1 (share of the heading change given to the velocity)")
      .Field("m_TractionControl", &B::m_TractionControl)
      .Check(&B::m_TractionControl, kUnitRange,
             "m_TractionControl must be from 0 to 1 (0 off, 1 strongest)")
      .Field("m_FullTorqueOverAllWheels", &B::m_FullTorqueOverAllWheels)
      .Field("m_ReverseTorque", &B::m_ReverseTorque)
      .Field("m_MaxHandbrakeTorque", &B::m_MaxHandbrakeTorque)
      .Field("m_Downforce", &B::m_Downforce)
      .Field("m_SpeedType", &B::m_SpeedType)
      .Field("m_Topspeed", &B::m_Topspeed)
      .Check(&B::m_Topspeed, kAboveZero, "m_Topspeed must be above 0 (the gearbox divides by it)")
      .Field("m_RevRangeBoundary", &B::m_RevRangeBoundary)
      .Field("m_SlipLimit", &B::m_SlipLimit)
      .Field("m_BrakeTorque", &B::m_BrakeTorque)
      .Validate([](const Self& car, CheckReport& report) {
        // CapSpeed and SteerHelper use the body without a null test, so a car lacking one has to
        // be caught here.
        if (!car.object().template Find<RigidBody>())
          report.Error("",
                       "a car controller drives the rigid body on its own object: add a "
                       "RigidBody to '" +
                           car.object().Path() + "'");
      });
}

template <class Self, int D>
RigidBody* CarControllerT<Self, D>::WheelBody() const {
  // The physics attaches a wheel at its first step; before that it is the body above it.
  WheelCollider* w = m_WheelColliders[0].get();
  if (!w) return nullptr;
  if (RigidBody* body = w->Body()) return body;
  return w->object().template FindInParents<RigidBody>();
}

// Must run before the first Move, which needs the body found here and the starting torque.
template <class Self, int D>
void CarControllerT<Self, D>::OnSceneStart() {
  if (RigidBody* body = WheelBody()) body->SetCenterOfMass(m_CentreOfMassOffset);
  // Replaces any loaded value, so even a light pull of the handbrake asks for an enormous brake
  // torque.
  m_MaxHandbrakeTorque = kMaxFloat;
  m_Rigidbody.Reset(object().template Find<RigidBody>());
  // Traction control holds back its share of the torque at the start: 2500 with 0.4 begins at
  // 1500, with 1 at 0, and AdjustTorque raises it from there.
  m_CurrentTorque = m_FullTorqueOverAllWheels - m_TractionControl * m_FullTorqueOverAllWheels;
}

// In miles per hour whatever m_SpeedType says, from the full velocity, vertical part included; 0
// while no body is found.
template <class Self, int D>
float CarControllerT<Self, D>::CurrentSpeed() const {
  return m_Rigidbody ? m_Rigidbody->velocity().Length() * kMetresPerSecondToMph : 0.0f;
}

template <class Self, int D>
void CarControllerT<Self, D>::Move(float steering, float accel, float footbrake, float handbrake) {
  // The contacts are read once and shared, so the steering help, skid effects and traction control
  // judge the same state of the ground.
  Ground ground;
  for (size_t i = 0; i < 4; ++i) m_WheelColliders[i]->GroundContact(ground[i]);
  Move(steering, accel, footbrake, handbrake, ground);
}

template <class Self, int D>
void CarControllerT<Self, D>::Move(float steering, float accel, float footbrake, float handbrake,
                                   const Ground& ground) {
  // The wheel models follow their wheels, where anything is drawn.
  for (size_t i = 0; i < 4 && scene().services().drawn; ++i) {
    Vec3 position;
    Quat rotation;
    m_WheelColliders[i]->Pose(position, rotation);
    Transform& mesh = m_WheelMeshes[i]->transform();
    mesh.SetPosition(position);
    mesh.SetRotation(rotation);
  }

  steering = Clamp(steering, -1.0f, 1.0f);
  m_AccelInput = accel = Clamp(accel, 0.0f, 1.0f);
  // The brake arrives as -1 to 0 and is kept as 0 to 1: -0.6 becomes 0.6, and a positive value
  // counts as no brake. One signed axis can therefore be passed as both accel and footbrake.
  m_BrakeInput = footbrake = -1 * Clamp(footbrake, -1.0f, 0.0f);
  handbrake = Clamp(handbrake, 0.0f, 1.0f);

  m_SteerAngle = steering * m_MaximumSteerAngle;
  m_WheelColliders[0]->SetSteerAngle(m_SteerAngle);
  m_WheelColliders[1]->SetSteerAngle(m_SteerAngle);

  SteerHelper(ground);
  ApplyDrive(accel, footbrake);
  CapSpeed();

  // Released, the rear brakes keep what the drive step wrote this step.
  if (handbrake > 0) {
    // Comes after ApplyDrive, which writes the brake torque of all four wheels and would otherwise
    // wipe this out.
    const float hbTorque = handbrake * m_MaxHandbrakeTorque;
    m_WheelColliders[2]->SetBrakeTorque(hbTorque);
    m_WheelColliders[3]->SetBrakeTorque(hbTorque);
  }

  // Revs are worked out before the gear may change, so they belong to the gear chosen in the step
  // before.
  CalculateRevs();
  GearChanging();
  AddDownForce();
  CheckForWheelSpin(ground);
  TractionControl(ground);
}

template <class Self, int D>
void CarControllerT<Self, D>::ApplyDrive(float accel, float footbrake) {
  // Which wheels take motor torque, and each one's share of the current torque. Every wheel's
  // torques come from this step's inputs: the undriven pair gets 0, so no reversing torque and
  // no released brake outlives the step that set it.
  struct Drive {
    CarDriveType type;
    std::array<bool, 4> driven;
    float share;
  };
  // The shares of the driven wheels add up to 1, so m_CurrentTorque is the total for the car: 2000
  // at full throttle is 500 on each of four wheels or 1000 on each of two.
  static constexpr Drive kDrives[] = {
      {CarDriveType::FourWheelDrive, {true, true, true, true}, 0.25f},
      {CarDriveType::FrontWheelDrive, {true, true, false, false}, 0.5f},
      {CarDriveType::RearWheelDrive, {false, false, true, true}, 0.5f}};
  const Drive* drive = nullptr;
  for (const Drive& d : kDrives)
    if (d.type == m_CarDriveType) drive = &d;
  const float thrustTorque = drive ? m_CurrentTorque * drive->share * accel : 0.0f;

  // The angle is worked out only when the speed test passes.
  const bool movingForward =
      CurrentSpeed() > kSlowSpeedMph &&
      AngleBetween(transform().forward(), m_Rigidbody->velocity()) < kForwardHeadingDegrees;
  // The same pedal does two jobs. Half pressed at 30 mph ahead it gives half of m_BrakeTorque; at
  // 3 mph, or while rolling backwards, it gives half of m_ReverseTorque instead.
  const bool reversing = !movingForward && footbrake > 0;
  for (size_t i = 0; i < 4; ++i) {
    WheelCollider& w = *m_WheelColliders[i];
    if (reversing) {
      // The brake is let go so that it does not hold the wheel against the reversing torque.
      // Reversing drives all four wheels, whatever the drive type, and overrides the throttle.
      w.SetBrakeTorque(0);
      w.SetMotorTorque(-m_ReverseTorque * footbrake);
      continue;
    }
    w.SetMotorTorque(drive && drive->driven[i] ? thrustTorque : 0.0f);
    w.SetBrakeTorque(movingForward ? m_BrakeTorque * footbrake : 0.0f);
  }
}

// Limits the length of the velocity and keeps its direction. The factor converts metres per second
// to the unit of m_Topspeed: with 2.237 and a top speed of 150, 70 m/s reads as about 156.6 and is
// cut to about 67.1 m/s. Without a factor for the speed type there is no cap, and speed stays in
// metres per second.
template <class Self, int D>
void CarControllerT<Self, D>::CapSpeed() {
  const Vec3 velocity = m_Rigidbody->velocity();
  const float v = velocity.Length();
  speed = v;
  float factor;
  if (!SpeedFactor(m_SpeedType, factor)) return;
  speed = v * factor;
  if (speed > m_Topspeed) m_Rigidbody->SetVelocity(velocity.Normalized() * (m_Topspeed / factor));
}

template <class Self, int D>
float CarControllerT<Self, D>::SpeedRatio() const {
  return std::fabs(CurrentSpeed() / m_Topspeed);
}

template <class Self, int D>
void CarControllerT<Self, D>::GearChanging() {
  m_GearNum = NextGear(m_GearNum, SpeedRatio(), NoOfGears);
}

template <class Self, int D>
void CarControllerT<Self, D>::CalculateGearFactor() {
  // The fixed physics step, not the frame's time, so Move belongs in the physics update.
  const float dt = scene().time().physicsStep;
  m_GearFactor = NextGearFactor(m_GearFactor, m_GearNum, SpeedRatio(), dt, NoOfGears);
}

template <class Self, int D>
void CarControllerT<Self, D>::CalculateRevs() {
  // The factor has to be brought up to date first, as the revs are read from it.
  CalculateGearFactor();
  m_Revs = RevsFor(m_GearNum, m_GearFactor, m_RevRangeBoundary, NoOfGears);
}

// Turns the velocity by a share of the heading change since the last stored yaw, so the car slides
// less in bends. From 90 to 92 degrees with a helper of 0.5, the velocity turns by 1 degree. With
// a wheel in the air the stored yaw stays as it was, so the first step back on the ground compares
// with the heading before take-off.
template <class Self, int D>
void CarControllerT<Self, D>::SteerHelper(const Ground& ground) {
  for (const WheelContact& hit : ground)
    if (hit.normal == Vec3::Zero()) return;  // a wheel in the air: no assist this step
  const float yaw = transform().eulerAngles().y;
  // Also leaves out the step where the angle wraps round, which would read as a turn of nearly 360
  // degrees.
  if (std::fabs(m_OldRotation - yaw) < kSteerHelperWindow) {
    const float turn = (yaw - m_OldRotation) * m_SteerHelper;
    m_Rigidbody->SetVelocity(Quat::AngleAxis(turn, Vec3::Up()) * m_Rigidbody->velocity());
  }
  // Stored even when the change was too large to pass on, so the help resumes on the next step.
  m_OldRotation = yaw;
}

template <class Self, int D>
void CarControllerT<Self, D>::AddDownForce() {
  RigidBody* body = WheelBody();
  if (!body) return;
  const float v = body->velocity().Length();
  // Grows in proportion to speed and pushes along the car's own down, not the world's, so it
  // presses the car onto a banked road: an m_Downforce of 100 at 30 m/s gives 3000.
  body->AddForce(-transform().up() * (m_Downforce * v));
}

template <class Self, int D>
void CarControllerT<Self, D>::CheckForWheelSpin(const Ground& ground) {
  for (size_t i = 0; i < 4; ++i) {
    const WheelContact& hit = ground[i];
    WheelEffects& fx = *m_WheelEffects[i];
    // Absolute values, so slip in either direction counts, and reaching the limit exactly is
    // enough.
    const bool slips =
        std::fabs(hit.forwardSlip) >= m_SlipLimit || std::fabs(hit.sidewaysSlip) >= m_SlipLimit;
    if (slips) {
      fx.EmitTyreSmoke();
      // A slipping wheel starts its sound only when none of the four is playing, so skids do not
      // pile up; its smoke does not depend on that.
      if (!AnySkidSoundPlaying()) fx.PlayAudio();
      continue;
    }
    if (fx.PlayingAudio()) fx.StopAudio();
    fx.EndSkidTrail();
  }
}

template <class Self, int D>
bool CarControllerT<Self, D>::AnySkidSoundPlaying() const {
  for (size_t i = 0; i < 4; ++i)
    if (m_WheelEffects[i]->PlayingAudio()) return true;
  return false;
}

// Feeds the driven wheels alone to AdjustTorque, one call each, so at full traction control a step
// can change the torque by 40 with four driven wheels and by 20 with two.
template <class Self, int D>
void CarControllerT<Self, D>::TractionControl(const Ground& ground) {
  struct Sampled {
    CarDriveType type;
    size_t first, count;
  };
  static constexpr Sampled kSampled[] = {{CarDriveType::FourWheelDrive, 0, 4},
                                         {CarDriveType::RearWheelDrive, 2, 2},
                                         {CarDriveType::FrontWheelDrive, 0, 2}};
  for (const Sampled& s : kSampled) {
    if (s.type != m_CarDriveType) continue;
    for (size_t i = s.first; i < s.first + s.count; ++i) AdjustTorque(ground[i].forwardSlip);
  }
}

// Cuts the shared torque by one step when a wheel slips forward to the limit, otherwise gives a
// step back up to the full torque. Negative slip never cuts it. With m_TractionControl at 0 the
// step is 0, and the torque stays at the full value set at the start.
template <class Self, int D>
void CarControllerT<Self, D>::AdjustTorque(float forwardSlip) {
  const float step = kTractionStep * m_TractionControl;
  if (forwardSlip >= m_SlipLimit && m_CurrentTorque >= 0) {
    m_CurrentTorque -= step;
    return;
  }
  m_CurrentTorque += step;
  if (m_CurrentTorque > m_FullTorqueOverAllWheels) m_CurrentTorque = m_FullTorqueOverAllWheels;
}

// For each car of the roster, instantiates the template with that car's top speed as its number
// and registers the component. The member functions are defined in this source file, so a
// controller not instantiated here would not link elsewhere. The name must be in kCarRoster, as
// the lookup happens at compile time.
#define BW_DEFINE_CAR_CONTROLLER(name, Controller, ...)                               \
  template class CarControllerT<Controller, kCarRoster[RosterIndex(#name)].topspeed>; \
  BW_REGISTER_COMPONENT(Controller);
BW_CAR_ROSTER(BW_DEFINE_CAR_CONTROLLER)
#undef BW_DEFINE_CAR_CONTROLLER

}  // namespace bw
