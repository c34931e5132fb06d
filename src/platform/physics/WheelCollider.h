// A car wheel of the game's own: a cast suspension (spring and damper), wheel spin driven by motor
// and brake torque and the tyre's reaction, and tyre forces from slip through grip curves. It sits
// on an object under a rigid body and pushes that body; the object's position is the top of the
// suspension travel, its down axis the direction of travel, its forward axis the rolling
// direction before steering.
#pragma once

#include <cstdint>
#include <limits>

#include "platform/core/Math.h"
#include "platform/physics/GripCurve.h"
#include "platform/physics/NotCopied.h"
#include "platform/scene/Component.h"
#include "platform/scene/Described.h"

class btRigidBody;

namespace bw {

class Collider;
class DebugDraw;
class PhysicsWorld;
class RigidBody;

// The wheel's ground contact after the last physics step. In the air: not grounded, a zero
// normal, zero slips, no collider.
struct WheelContact {
  Vec3 point;
  Vec3 normal;
  Vec3 forwardDir;   // rolling direction along the ground
  Vec3 sidewaysDir;  // the wheel's right along the ground
  float force = 0;   // suspension load, newtons
  // Positive under wheelspin, negative under braking (-1 locked), whichever way the car rolls.
  float forwardSlip = 0;
  // Sliding speed to the right over rolling speed; positive when the wheel slides to its right.
  float sidewaysSlip = 0;
  Collider* collider = nullptr;
};

class WheelCollider final : public Component {
 public:
  ~WheelCollider() override;
  static void Describe(ClassBuilder<WheelCollider>& c);

  // Scene fields.
  Vec3 center;                      // mount point in the object's space
  float radius = 0.35f;             // metres
  float mass = 20.0f;               // kilograms; the spin inertia is mass × radius² / 2
  float suspensionDistance = 0.2f;  // travel, metres
  float spring = 35000.0f;          // newtons per metre
  float damper = 4500.0f;           // newton-seconds per metre
  GripCurve forwardFriction;        // along the rolling direction
  GripCurve sidewaysFriction{0.2f, 1.0f, 0.6f, 0.75f, 1.0f};
  float maxSpinSpeed = 400.0f;  // radians per second, the spin limit in the air

  void SetMotorTorque(float newtonMetres);
  void SetBrakeTorque(float newtonMetres);  // any size, the largest float too
  void SetSteerAngle(float degrees);        // positive turns to the right
  float motorTorque() const { return rt_->motorTorque; }
  float brakeTorque() const { return rt_->brakeTorque; }
  float steerAngle() const { return rt_->steerDegrees; }

  float rpm() const;                              // positive rolling forward
  float spinSpeed() const { return rt_->omega; }  // radians per second
  bool isGrounded() const { return rt_->grounded; }
  // Always fills `hit` (zeros in the air); returns whether the wheel touches the ground.
  bool GroundContact(WheelContact& hit) const;
  const WheelContact& groundHit() const { return rt_->hit; }
  // Centre and rotation of the wheel, spin and steering included.
  void Pose(Vec3& position, Quat& rotation) const;
  float suspensionLength() const { return rt_->length; }
  RigidBody* Body() const { return rt_->body; }

  void OnActivated() override;
  void OnDeactivated() override;
  void DrawDevOverlay(DebugDraw& draw) override;

 private:
  friend class PhysicsWorld;
  // The per-step work, called by the physics world before Bullet's step (see WheelCollider.cpp).
  void Cast(btRigidBody& body, float dt);
  void PrepareSuspension(btRigidBody& body, float dt);
  void SolveSuspension(btRigidBody& body);
  void FinishSuspension(btRigidBody& body, float dt);
  // Tyre forces of all wheels come from the same state and go on together, so the order of the
  // wheels does not steer the car.
  void ComputeTyre(btRigidBody& body, float dt, int groundedWheels);
  void ApplyTyre(btRigidBody& body);
  void ApplyHold(btRigidBody& body);
  void Finish(float dt);
  float inertia() const { return 0.5f * mass * radius * radius; }

  struct Runtime {
    PhysicsWorld* world = nullptr;
    RigidBody* body = nullptr;
    bool resolved = false;
    // Mount relative to the body's object.
    Vec3 mountPosition;
    Quat mountRotation;
    uint64_t mountKey = 0;
    float motorTorque = 0, brakeTorque = 0, steerDegrees = 0;
    // The steering's turn about the mount's up, made again only when the angle changes.
    float turnDegrees = std::numeric_limits<float>::quiet_NaN();
    Quat turn;
    float omega = 0, angle = 0;
    float length = 0;
    bool grounded = false;
    bool holding = false;
    bool holdBraked = false;
    float slowTime = 0;
    WheelContact hit;
    // Per-step scratch.
    Vec3 up, mount, forward;
    float rawLength = 0;
    float lambda = 0, massN = 0, gamma = 0, bias = 0;  // the suspension's soft constraint
    float load = 0, gripLoad = 0, groundGrip = 1;
    btRigidBody* ground = nullptr;
    Vec3 tyreImpulse, holdImpulse, holdLon, holdLat;
    float holdMx = 0, holdMy = 0, holdLimit = 0;
  };
  NotCopied<Runtime> rt_;
};

}  // namespace bw
