/*
 * Keeps a Bullet body in step with a scene transform whose origin need not be the centre of mass.
 * Bullet places a body by its centre of mass, so a pose going in is position + rotation * com and
 * a pose coming out has the same offset taken off. The Bullet body is made on first need and
 * Rebuild later gives it its shape, mass and place in the world. Each full sync ends by storing a
 * PoseKey of the transform both sides now agree on.
 */
#include "platform/physics/RigidBody.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/BulletWorld.h"
#include "platform/physics/Collider.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"

namespace bw {

void RigidBody::Describe(ClassBuilder<RigidBody>& c) {
  c.Field("mass", &RigidBody::mass)
      .Check<float>(
          &RigidBody::mass, [](const float& m) { return m > 0; },
          "a rigid body needs a mass above 0 kilograms")
      .Field("drag", &RigidBody::drag)
      .Field("angularDrag", &RigidBody::angularDrag)
      .Field("useGravity", &RigidBody::useGravity);
}
BW_REGISTER_COMPONENT(RigidBody);

// Bullet's world holds plain pointers to its bodies, so the body must leave it before being freed.
RigidBody::~RigidBody() {
  if (rt_->world) rt_->world->Remove(*this);
}

btRigidBody& RigidBody::EnsureBody() {
  if (!rt_->body) {
    // Bullet treats zero mass as static, hence the floor: a mass of 0.0005 becomes 0.001. With no
    // motion state given, poses are copied by hand.
    btRigidBody::btRigidBodyConstructionInfo info(std::max(mass, 1e-3f), nullptr, nullptr);
    rt_->body = MakeBullet<btRigidBody>(info);
    rt_->body->setUserIndex(static_cast<int>(PhysicsOwner::Body));
    rt_->body->setUserPointer(this);
    Quat q = transform().rotation();
    rt_->body->setCenterOfMassTransform(
        btTransform(ToBt(q), ToBt(transform().position() + q * rt_->com)));
  }
  return *rt_->body;
}

void RigidBody::OnActivated() {
  EnsureBody();
  if (PhysicsWorld* world = scene().System<PhysicsWorld>()) world->Add(*this);
}

void RigidBody::OnDeactivated() {
  if (rt_->world) rt_->world->Remove(*this);
}

// Needs rt.world set. The body is taken out while its shape and mass change, then added again, so
// the broadphase starts from the new bounds.
void RigidBody::Rebuild() {
  auto& rt = *rt_;
  btRigidBody& body = EnsureBody();
  btDiscreteDynamicsWorld& world = rt.world->impl().world;
  if (rt.inWorld) world.removeRigidBody(&body);
  rt.world->impl().raysDirty = true;

  const Transform& self = transform();
  const Vec3 p = self.position();
  const Quat q = self.rotation();
  const Quat toLocal = q.Conjugate();
  auto compound = MakeBullet<btCompoundShape>(false, static_cast<int>(rt.colliders.size()));
  float friction = 0.6f;
  for (Collider* c : rt.colliders) {
    const Transform& t = c->transform();
    Vec3 at = t.position() + t.rotation() * Scale(c->center, WorldScale(t));
    // Child shapes are placed from the centre of mass: with no turn, a collider at (12, 1, 0), a
    // body at (10, 0, 0) and com (0, 0.5, 0) give (2, 0.5, 0).
    Vec3 local = toLocal * (at - p) - rt.com;
    compound->addChildShape(btTransform(ToBt(toLocal * t.rotation()), ToBt(local)), &c->Shape());
    friction = 0.6f * c->friction;
  }
  // The body takes the new compound before the old one is released by the move below, so it never
  // points at a freed shape.
  body.setCollisionShape(compound.get());
  rt.compound = std::move(compound);

  btVector3 inertia(0, 0, 0);
  btVector3 lo(0, 0, 0), hi(0, 0, 0);
  if (rt.compound->getNumChildShapes() > 0) {
    rt.compound->calculateLocalInertia(std::max(mass, 1e-3f), inertia);
    rt.compound->getAabb(btTransform::getIdentity(), lo, hi);
  } else {
    inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);  // a half-metre ball
  }
  body.setMassProps(std::max(mass, 1e-3f), inertia);
  body.updateInertiaTensor();
  // Bullet keeps (1 - damping)^dt of the velocity, so this yields exp(-drag * dt): drag 0.5 gives
  // damping 0.39, leaving 61% after a second.
  body.setDamping(Clamp01(1 - std::exp(-drag)), Clamp01(1 - std::exp(-angularDrag)));
  body.setFriction(friction);
  body.setCenterOfMassTransform(btTransform(ToBt(q), ToBt(p + q * rt.com)));

  // A body moving further than its thinnest half-extent in a step is checked against passing
  // through the track or a wall (see PhysicsWorld::StopTunnelling).
  btVector3 half = (hi - lo) * 0.5f;
  // Half-extents of 0.9, 0.5 and 2 give a threshold of 0.5 and a radius of 0.4; with no colliders
  // the 0.05 floor applies.
  float thinnest = std::max(0.05f, std::min({half.x(), half.y(), half.z()}));
  body.setCcdSweptSphereRadius(0.8f * thinnest);
  body.setCcdMotionThreshold(thinnest);
  // Cars never sleep: a sleeping body has its velocity zeroed, and wheels hold a car at rest.
  body.forceActivationState(rt.wheels.empty() ? ACTIVE_TAG : DISABLE_DEACTIVATION);

  world.addRigidBody(&body, kBodyGroup, btBroadphaseProxy::AllFilter);
  // Adding a body hands it the world's gravity unless the flag is already set, so the zero must
  // come afterwards.
  if (!useGravity) {
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
  body.activate(true);
  rt.inWorld = true;
  rt.shapeDirty = false;
  rt.poseKey = PoseKey(self);
}

// Needs an existing body. Velocities are left as they were.
void RigidBody::Teleport() {
  btRigidBody& body = *rt_->body;
  Quat q = transform().rotation();
  body.setCenterOfMassTransform(btTransform(ToBt(q), ToBt(transform().position() + q * rt_->com)));
  body.setInterpolationWorldTransform(body.getWorldTransform());
  body.activate(true);
  rt_->poseKey = PoseKey(transform());
}

void RigidBody::WritePose() {
  btRigidBody& body = *rt_->body;
  // A sleeping body has not moved, so its transform is left untouched.
  if (!body.isActive()) return;
  const btTransform& t = body.getWorldTransform();
  Quat q = FromBt(t.getRotation());
  transform().SetPositionAndRotation(FromBt(t.getOrigin()) - q * rt_->com, q);
  rt_->poseKey = PoseKey(transform());
}

Vec3 RigidBody::velocity() const {
  return rt_->body ? FromBt(rt_->body->getLinearVelocity()) : Vec3{};
}

void RigidBody::SetVelocity(Vec3 v) {
  btRigidBody& body = const_cast<RigidBody*>(this)->EnsureBody();
  body.setLinearVelocity(ToBt(v));
  body.activate(true);
}

Vec3 RigidBody::angularVelocity() const {
  return rt_->body ? FromBt(rt_->body->getAngularVelocity()) : Vec3{};
}

void RigidBody::SetAngularVelocity(Vec3 w) {
  btRigidBody& body = EnsureBody();
  body.setAngularVelocity(ToBt(w));
  body.activate(true);
}

// Child shapes are laid out around com, so a body in a world is reported as changed; outside one,
// moving the pose is enough.
void RigidBody::SetCenterOfMass(Vec3 local) {
  rt_->com = local;
  if (rt_->world) {
    rt_->world->BodyChanged(*this);
  } else if (rt_->body) {
    Quat q = transform().rotation();
    rt_->body->setCenterOfMassTransform(
        btTransform(ToBt(q), ToBt(transform().position() + q * rt_->com)));
  }
}

Vec3 RigidBody::worldCenterOfMass() const {
  return transform().position() + transform().rotation() * rt_->com;
}

void RigidBody::AddForce(Vec3 force) {
  btRigidBody& body = EnsureBody();
  body.applyCentralForce(ToBt(force));
  body.activate();
}

void RigidBody::WakeUp() {
  if (rt_->body) rt_->body->activate(true);
}

bool RigidBody::sleeping() const {
  return rt_->body && !rt_->body->isActive();
}

}  // namespace bw
