#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <algorithm>

#include "platform/physics/BulletWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsHeap.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Scene.h"

namespace bw {

namespace {

const SceneSystemRegistrar kPhysicsSystemRegistrar(
    [](Scene& scene) -> std::unique_ptr<SceneSystem> {
      return std::make_unique<PhysicsWorld>(scene);
    });

constexpr float kLongestRay = 1e5f;
constexpr int kSuspensionPasses = 4;
constexpr int kHoldPasses = 4;
constexpr size_t kTriggerRoom = 8;  // the colliders a trigger holds room for at once

// A trigger volume: rays pass through them, so the ray grid does not hold them.
bool IsVolume(const btCollisionObject& o) {
  return o.getInternalType() == btCollisionObject::CO_GHOST_OBJECT;
}

template <class T>
void MakeRoom(std::vector<T*>& list, size_t size) {
  if (list.capacity() < size) list.reserve(std::max(size, 2 * list.capacity()));
}

template <class T>
void EraseValue(std::vector<T*>& list, T* value) {
  list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

}  // namespace

uint64_t PoseKey(const Transform& t, const Transform* stop) {
  uint64_t key = 0;
  for (const Transform* p = &t; p && p != stop; p = p->parent())
    key = (key ^ reinterpret_cast<uintptr_t>(p)) * 0x9E3779B97F4A7C15ull + p->poseVersion();
  return key;
}

namespace {
// Contacts with a triangle mesh take the face normal at the mesh's internal edges.
bool SmoothMeshContact(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int partA,
                       int indexA, const btCollisionObjectWrapper* b, int partB, int indexB) {
  btAdjustInternalEdgeContacts(cp, b, a, partB, indexB);
  btAdjustInternalEdgeContacts(cp, a, b, partA, indexA);
  return true;
}
}  // namespace

PhysicsWorld::Impl::Impl() {
  gContactAddedCallback = SmoothMeshContact;
  world.setGravity(btVector3(0, -kGravity, 0));
  world.getPairCache()->setInternalGhostPairCallback(&ghostPairs);
  world.setForceUpdateAllAabbs(false);
  found.reserve(16);  // room for the usual few touches, so steps do not allocate
  entries.reserve(16);
}

Collider* PhysicsWorld::Impl::ColliderOf(const btCollisionObject* object, int part) {
  if (!object) return nullptr;
  switch (static_cast<PhysicsOwner>(object->getUserIndex())) {
    case PhysicsOwner::Collider:
      return static_cast<Collider*>(object->getUserPointer());
    case PhysicsOwner::Body: {
      auto* body = static_cast<RigidBody*>(object->getUserPointer());
      const auto& parts = body->rt_->colliders;
      if (part >= 0 && part < static_cast<int>(parts.size())) return parts[part];
      return parts.size() == 1 ? parts[0] : nullptr;
    }
    default:
      return nullptr;
  }
}

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
  // Components normally leave on their own; any still here let go of the world first.
  for (Collider* c : impl_->colliders) Remove(*c);
  while (!impl_->bodies.empty()) Remove(*impl_->bodies.back());
  while (!impl_->wheels.empty()) Remove(*impl_->wheels.back());
}

// ---- registration ---------------------------------------------------------------------------

void PhysicsWorld::Expect(Collider& c) {
  Impl& w = *impl_;
  MakeRoom(w.colliders, ++w.expectedColliders);
  if (!c.isTrigger) return;
  MakeRoom(w.triggers, ++w.expectedTriggers);
  c.rt_->inside.reserve(kTriggerRoom);
}

void PhysicsWorld::Add(Collider& c) {
  c.rt_->world = this;
  c.rt_->resolved = false;
  impl_->colliders.push_back(&c);
  impl_->needsSync = true;
}

void PhysicsWorld::Detach(Collider& c) {
  Impl& w = *impl_;
  auto& rt = *c.rt_;
  if (RigidBody* body = rt.body) {
    // Drop the part from the body's compound at once: its shape may go with the collider.
    auto& parts = body->rt_->colliders;
    auto it = std::find(parts.begin(), parts.end(), &c);
    if (it != parts.end()) {
      int index = static_cast<int>(it - parts.begin());
      body->rt_->compound->removeChildShapeByIndex(index);
      std::swap(parts[index], parts.back());  // the compound moves its last child the same way
      parts.pop_back();
    }
    body->rt_->shapeDirty = true;
    rt.body = nullptr;
  }
  if (rt.standalone) {
    if (!IsVolume(*rt.standalone)) w.raysDirty = true;
    w.world.removeCollisionObject(rt.standalone.get());
    rt.standalone.reset();
  }
  EraseValue(w.triggers, &c);
  for (Collider* t : w.triggers) EraseValue(t->rt_->inside, &c);
  rt.inside.clear();
  rt.resolved = false;
  w.needsSync = true;
}

void PhysicsWorld::Remove(Collider& c) {
  Detach(c);
  EraseValue(impl_->colliders, &c);
  c.rt_->world = nullptr;
}

void PhysicsWorld::Add(RigidBody& b) {
  b.rt_->world = this;
  b.rt_->shapeDirty = true;
  impl_->bodies.push_back(&b);
  impl_->needsSync = true;
}

void PhysicsWorld::Remove(RigidBody& b) {
  Impl& w = *impl_;
  auto& rt = *b.rt_;
  if (rt.inWorld) w.world.removeRigidBody(rt.body.get());
  rt.inWorld = false;
  w.raysDirty = true;
  for (Collider* c : rt.colliders) {
    c->rt_->body = nullptr;
    c->rt_->resolved = false;
  }
  for (WheelCollider* wheel : rt.wheels) {
    wheel->rt_->body = nullptr;
    wheel->rt_->resolved = false;
  }
  rt.colliders.clear();
  rt.wheels.clear();
  if (rt.compound) rt.body->setCollisionShape(nullptr);
  rt.compound.reset();
  EraseValue(w.bodies, &b);
  rt.world = nullptr;
  w.needsSync = true;
}

void PhysicsWorld::Add(WheelCollider& wheel) {
  wheel.rt_->world = this;
  wheel.rt_->resolved = false;
  impl_->wheels.push_back(&wheel);
  impl_->needsSync = true;
}

void PhysicsWorld::Remove(WheelCollider& wheel) {
  auto& rt = *wheel.rt_;
  if (rt.body) EraseValue(rt.body->rt_->wheels, &wheel);
  rt.body = nullptr;
  rt.resolved = false;
  rt.world = nullptr;
  EraseValue(impl_->wheels, &wheel);
}

void PhysicsWorld::ShapeChanged(Collider& c) {
  c.rt_->shapeDirty = true;
  impl_->needsSync = true;
}

void PhysicsWorld::BodyChanged(RigidBody& b) {
  b.rt_->shapeDirty = true;
  impl_->needsSync = true;
}

// ---- bringing Bullet in line with the scene ---------------------------------------------------

namespace {

RigidBody* BodyFor(const Component& c, PhysicsWorld* world) {
  RigidBody* body = c.object().FindInParents<RigidBody>();
  return body && body->registeredIn(world) ? body : nullptr;
}

btTransform StandaloneTransform(const Collider& c) {
  const Transform& t = c.transform();
  Quat q = t.rotation();
  Vec3 p = t.position() + q * Scale(c.center, WorldScale(t));
  return btTransform(ToBt(q), ToBt(p));
}

}  // namespace

void PhysicsWorld::Sync() {
  Impl& w = *impl_;
  if (!w.needsSync) return;
  w.needsSync = false;

  // A body new to the world takes over the colliders and wheels below it.
  for (RigidBody* b : w.bodies) {
    if (b->rt_->inWorld) continue;
    b->rt_->shapeDirty = true;
    b->transform().ForEachInSubtree([&](Transform& t) {
      for (auto& comp : t.object().components()) {
        if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->rt_->world == this) {
          if (c->rt_->resolved && c->rt_->body != b) Detach(*c);
        } else if (auto* wh = dynamic_cast<WheelCollider*>(comp.get()); wh && wh->rt_->world) {
          if (wh->rt_->body != b) {
            if (wh->rt_->body) EraseValue(wh->rt_->body->rt_->wheels, wh);
            wh->rt_->body = nullptr;
            wh->rt_->resolved = false;
          }
        }
      }
    });
  }

  // Colliders whose shape changed start over.
  for (Collider* c : w.colliders)
    if (c->rt_->resolved && c->rt_->shapeDirty) Detach(*c);

  for (Collider* c : w.colliders) {
    auto& rt = *c->rt_;
    if (rt.resolved) continue;
    rt.resolved = true;
    btCollisionShape& shape = c->Shape();
    RigidBody* body = BodyFor(*c, this);
    if (!c->isTrigger && body) {
      rt.body = body;
      body->rt_->colliders.push_back(c);
      body->rt_->shapeDirty = true;
      continue;
    }
    if (c->isTrigger) {
      auto ghost = MakeBullet<btPairCachingGhostObject>();
      ghost->setCollisionFlags(ghost->getCollisionFlags() |
                               btCollisionObject::CF_NO_CONTACT_RESPONSE);
      rt.standalone = std::move(ghost);
      rt.body = nullptr;
    } else {
      rt.standalone = MakeBullet<btCollisionObject>();
      int flags = btCollisionObject::CF_STATIC_OBJECT;
      if (shape.getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE)
        flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
      rt.standalone->setCollisionFlags(flags);
    }
    btCollisionObject& o = *rt.standalone;
    // Scenery and volumes move only when game code moves them (their bounds follow then, in the
    // step): marked asleep, Bullet does not recompute their bounds every step.
    o.forceActivationState(ISLAND_SLEEPING);
    o.setCollisionShape(&shape);
    o.setWorldTransform(StandaloneTransform(*c));
    o.setFriction(0.6f * c->friction);
    o.setUserIndex(static_cast<int>(PhysicsOwner::Collider));
    o.setUserPointer(c);
    if (c->isTrigger) {
      w.world.addCollisionObject(&o, kTriggerGroup, kBodyGroup);
      w.triggers.push_back(c);
      rt.inside.reserve(kTriggerRoom);
    } else {
      w.world.addCollisionObject(&o, kStaticGroup,
                                 btBroadphaseProxy::AllFilter ^ kStaticGroup ^ kTriggerGroup);
    }
    rt.poseKey = PoseKey(c->transform());
    if (!c->isTrigger) w.raysDirty = true;
  }

  for (WheelCollider* wheel : w.wheels) {
    auto& rt = *wheel->rt_;
    if (rt.resolved) continue;
    rt.resolved = true;
    rt.body = BodyFor(*wheel, this);
    rt.mountKey = 0;
    if (rt.body) rt.body->rt_->wheels.push_back(wheel);
  }

  for (RigidBody* b : w.bodies)
    if (b->rt_->shapeDirty) b->Rebuild();
}

// ---- the step ---------------------------------------------------------------------------------

void PhysicsWorld::PhysicsStep(float dt) {
  Impl& w = *impl_;
  Sync();
  if (dt <= 0) return;

  // Objects moved by game code since the last step: bodies jump there, scenery follows.
  for (RigidBody* b : w.bodies) {
    uint64_t key = PoseKey(b->transform());
    if (key != b->rt_->poseKey) b->Teleport();
  }
  for (Collider* c : w.colliders) {
    auto& rt = *c->rt_;
    if (!rt.standalone) continue;
    uint64_t key = PoseKey(c->transform());
    if (key == rt.poseKey) continue;
    rt.poseKey = key;
    rt.standalone->setWorldTransform(StandaloneTransform(*c));
    w.world.updateSingleAabb(rt.standalone.get());
    if (!IsVolume(*rt.standalone)) w.raysDirty = true;
  }

  const double wheelsStart = w.timing ? StepClock() : 0, castsBefore = w.times.casts;
  // Wheels push their bodies before Bullet integrates. They work on the velocity the body will
  // have after this step's gravity (Bullet adds it later, so it is lent and taken back), and solve
  // the wheels of one body together in a few passes, so four springs share a car's weight as
  // they should.
  for (RigidBody* b : w.bodies) {
    auto& wheels = b->rt_->wheels;
    if (wheels.empty()) continue;
    btRigidBody& body = *b->rt_->body;
    const btVector3 fall =
        (body.getFlags() & BT_DISABLE_WORLD_GRAVITY) ? btVector3(0, 0, 0) : body.getGravity() * dt;
    body.setLinearVelocity(body.getLinearVelocity() + fall);
    for (WheelCollider* wh : wheels) wh->Cast(body, dt);
    for (WheelCollider* wh : wheels) wh->PrepareSuspension(body, dt);
    for (int pass = 0; pass < kSuspensionPasses; ++pass)
      for (WheelCollider* wh : wheels) wh->SolveSuspension(body);
    for (WheelCollider* wh : wheels) wh->FinishSuspension(body, dt);
    int grounded = 0;
    for (WheelCollider* wh : wheels) grounded += wh->rt_->grounded ? 1 : 0;
    for (WheelCollider* wh : wheels) wh->ComputeTyre(body, dt, grounded);
    for (WheelCollider* wh : wheels) wh->ApplyTyre(body);
    for (int pass = 0; pass < kHoldPasses; ++pass)
      for (WheelCollider* wh : wheels)
        if (wh->rt_->holding) wh->ApplyHold(body);
    body.setLinearVelocity(body.getLinearVelocity() - fall);
    for (WheelCollider* wh : wheels) wh->Finish(dt);
  }

  for (RigidBody* b : w.bodies) b->rt_->stepStart = FromBt(b->rt_->body->getCenterOfMassPosition());
  const double bulletStart = w.timing ? StepClock() : 0, contactsBefore = w.world.contactSeconds;
  if (w.timing) w.times.wheels += bulletStart - wheelsStart - (w.times.casts - castsBefore);
  w.world.stepSimulation(dt, 0, dt);
  if (w.timing) {
    const double contacts = w.world.contactSeconds - contactsBefore;
    w.times.contacts += contacts;
    w.times.solver += StepClock() - bulletStart - contacts;
    ++w.times.steps;
  }
  StopTunnelling();
  // The contacts' memory for the bodies, once the pairs of their first step have taken theirs.
  if (static_cast<int>(w.bodies.size()) > w.reservedBodies) {
    w.reservedBodies = static_cast<int>(w.bodies.size());
    ReservePhysicsMemory(w.reservedBodies);
  }

  for (RigidBody* b : w.bodies) b->WritePose();

  ReportTriggerEntries();
}

// Bullet sweeps only single convex shapes against tunnelling, and our bodies are compounds. A body
// that moved further in a step than its threshold (its thinnest half-extent: any less and the
// contacts catch every crossing) checks the way its centre of mass went; if that passed through
// a surface, the body is set back to just before it, and the contact of the next step stops it,
// as Bullet's own sweep would. A body that only grazes a ramp is left to its contacts and wheels.
void PhysicsWorld::StopTunnelling() {
  for (RigidBody* b : impl_->bodies) {
    btRigidBody& body = *b->rt_->body;
    const btVector3 from = ToBt(b->rt_->stepStart);
    btTransform end = body.getWorldTransform();
    const float threshold = body.getCcdMotionThreshold();
    const btVector3 motion = end.getOrigin() - from;
    if (threshold <= 0 || motion.length2() <= threshold * threshold) continue;
    ClosestRay ray(from, end.getOrigin(), &body);
    impl_->CastRay(ray);
    if (!ray.hasHit()) continue;
    const float length = motion.length();
    const float back = std::min(1.0f, body.getCcdSweptSphereRadius() / length);
    end.setOrigin(from + motion * std::max(0.0f, ray.m_closestHitFraction - back));
    body.setWorldTransform(end);
    body.setInterpolationWorldTransform(end);
  }
}

// ---- queries ----------------------------------------------------------------------------------

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                           const Component* caster) {
  hit = RaycastHit{};
  Vec3 dir = direction.Normalized();
  if (dir.SqrLength() == 0 || !(maxDistance > 0)) return false;
  maxDistance = std::min(maxDistance, kLongestRay);
  Sync();
  const btCollisionObject* skip = nullptr;
  if (caster && !caster->destroyed()) {
    RigidBody* body = caster->object().FindInParents<RigidBody>();
    if (body && body->rt_->inWorld) skip = body->rt_->body.get();
  }
  Vec3 to = origin + dir * maxDistance;
  ClosestRay ray(ToBt(origin), ToBt(to), skip);
  impl_->CastRay(ray);
  bool found = ray.hasHit();
  if (found) {
    hit.collider = Impl::ColliderOf(ray.m_collisionObject, ray.part);
    hit.point = FromBt(ray.m_hitPointWorld);
    hit.normal = FromBt(ray.m_hitNormalWorld).Normalized();
    hit.distance = ray.m_closestHitFraction * maxDistance;
  }
  RecordRay(origin, found ? hit.point : to, found);
  return found;
}

void PhysicsWorld::MeasureSteps(bool on) {
  impl_->timing = impl_->world.timing = on;
  impl_->times = {};
}

const PhysicsWorld::StepTimes& PhysicsWorld::stepTimes() const {
  return impl_->times;
}

void PhysicsWorld::RecordRay(Vec3 from, Vec3 to, bool hit) {
  if (!scene_.services().drawn) return;  // the overlay's lines
  if (raysFrame_ != scene_.frame()) {
    rays_.Clear();
    raysFrame_ = scene_.frame();
  }
  rays_.DrawLine(from, to, hit ? Vec3{1, 0.2f, 0.2f} : Vec3{0.3f, 1, 0.3f});
}

void PhysicsWorld::DrawDebug(DebugDraw& draw) {
  for (Collider* c : impl_->colliders) c->DrawDevOverlay(draw);
  for (WheelCollider* wh : impl_->wheels) wh->DrawDevOverlay(draw);
  if (raysFrame_ == scene_.frame())
    for (const auto& line : rays_.lines()) draw.DrawLine(line.from, line.to, line.color);
}

}  // namespace bw
