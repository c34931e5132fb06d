// A moving body: the object it sits on, its colliders and those of its children (down to the next
// body) move together under forces, gravity and contacts. The object's transform follows the body
// after each physics step; moving the object from code moves the body (a teleport).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/BulletPtr.h"
#include "platform/physics/NotCopied.h"
#include "platform/scene/Component.h"
#include "platform/scene/Described.h"

class btRigidBody;
class btCompoundShape;

namespace bw {

class Collider;
class PhysicsWorld;
class WheelCollider;

class RigidBody final : public Component {
 public:
  ~RigidBody() override;
  static void Describe(ClassBuilder<RigidBody>& c);

  // Scene fields.
  float mass = 1.0f;  // kilograms, above 0
  float drag = 0.0f;  // linear: the velocity loses drag × itself per second
  float angularDrag = 0.05f;
  bool useGravity = true;

  Vec3 velocity() const;
  void SetVelocity(Vec3 v);
  Vec3 angularVelocity() const;  // radians per second, world axes
  void SetAngularVelocity(Vec3 w);

  // Centre of mass in the body's local space; setting it keeps the object where it stands.
  Vec3 centerOfMass() const { return rt_->com; }
  void SetCenterOfMass(Vec3 local);
  Vec3 worldCenterOfMass() const;

  // A force acts over the coming physics step (newtons).
  void AddForce(Vec3 force);
  void WakeUp();
  bool sleeping() const;
  bool registeredIn(const PhysicsWorld* world) const { return world && rt_->world == world; }

  void OnActivated() override;
  void OnDeactivated() override;

 private:
  friend class PhysicsWorld;
  friend class WheelCollider;
  btRigidBody& EnsureBody();
  // Rebuilds the compound from the colliders and puts the body where its object stands.
  void Rebuild();
  // The object was moved by game code: the body follows.
  void Teleport();
  // The object follows the body after a step.
  void WritePose();
  struct Runtime {
    PhysicsWorld* world = nullptr;
    BulletPtr<btCompoundShape> compound;
    BulletPtr<btRigidBody> body;
    std::vector<Collider*> colliders;  // compound child i is colliders[i]
    std::vector<WheelCollider*> wheels;
    Vec3 com;
    bool inWorld = false;
    bool shapeDirty = true;
    uint64_t poseKey = 0;  // the object's pose as last written by the physics
    Vec3 stepStart;        // centre of mass before the step, for the sweep against tunnelling
  };
  NotCopied<Runtime> rt_;
};

}  // namespace bw
