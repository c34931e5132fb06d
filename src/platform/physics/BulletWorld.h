// Inside the physics layer only: the Bullet objects behind PhysicsWorld, and the conversions
// between the game's math types and Bullet's.
#pragma once

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/BulletPtr.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RayGrid.h"
#include "platform/physics/WatchedBroadphase.h"
#include "platform/scene/Ref.h"

namespace bw {

class Transform;

template <class T>
void BulletDeleter::operator()(T* p) const {
  delete p;
}

template <class T, class... Args>
BulletPtr<T> MakeBullet(Args&&... args) {
  return BulletPtr<T>(new T(std::forward<Args>(args)...));
}

inline btVector3 ToBt(Vec3 v) {
  return {v.x, v.y, v.z};
}
inline Vec3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quat q) {
  return {q.x, q.y, q.z, q.w};
}
inline Quat FromBt(const btQuaternion& q) {
  return {q.x(), q.y(), q.z(), q.w()};
}
inline Vec3 Scale(Vec3 a, Vec3 b) {
  return {a.x * b.x, a.y * b.y, a.z * b.z};
}

// A key that changes whenever the pose of `t` or of a parent changes, up to (not including) `stop`.
uint64_t PoseKey(const Transform& t, const Transform* stop = nullptr);

// What a Bullet collision object stands for (its user index).
enum class PhysicsOwner : int { None = 0, Collider = 1, Body = 2 };

// Collision groups: bodies meet everything, scenery meets bodies, triggers see bodies only.
constexpr int kBodyGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kTriggerGroup = btBroadphaseProxy::SensorTrigger;
constexpr int kRayMask = btBroadphaseProxy::AllFilter ^ kTriggerGroup;

// The closest hit along a ray, skipping one body (the caster's), remembering which part of a
// compound it met.
struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
  ClosestRay(const btVector3& from, const btVector3& to, const btCollisionObject* skip)
      : ClosestRayResultCallback(from, to), skip(skip) {
    m_collisionFilterMask = kRayMask;
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;  // exact on boxes
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (proxy->m_clientObject == skip) return false;
    return ClosestRayResultCallback::needsCollision(proxy);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
  }
  const btCollisionObject* skip;
  int part = -1;
};

// Seconds on a steady clock, for the step's measured parts.
inline double StepClock() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Bullet's world, with its contact finding timed when the step is measured.
class TimedDynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void performDiscreteCollisionDetection() override {
    if (!timing) return btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
    const double start = StepClock();
    btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
    contactSeconds += StepClock() - start;
  }
  bool timing = false;
  double contactSeconds = 0;
};

struct PhysicsWorld::Impl {
  Impl();
  // The collider a Bullet object (and a part of it, for a body's compound) stands for.
  static Collider* ColliderOf(const btCollisionObject* object, int part);

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  WatchedBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  TimedDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btGhostPairCallback ghostPairs;

  std::vector<Collider*> colliders;
  std::vector<Collider*> triggers;
  std::vector<RigidBody*> bodies;
  std::vector<WheelCollider*> wheels;
  bool needsSync = true;
  size_t expectedColliders = 0, expectedTriggers = 0;  // made in the scene, on or off
  int reservedBodies = 0;  // the physics memory is reserved for this many bodies

  // Casts a ray through the grid of the track's meshes and the world's other objects; the grid
  // is made again whenever an object comes, goes or a static one moves.
  void CastRay(ClosestRay& ray) {
    if (raysDirty) {
      rays.Build(world, kRayMask);
      raysDirty = false;
    }
    if (!timing) return rays.Cast(ray, ray.m_rayFromWorld, ray.m_rayToWorld, ray.skip);
    const double start = StepClock();
    rays.Cast(ray, ray.m_rayFromWorld, ray.m_rayToWorld, ray.skip);
    times.casts += StepClock() - start;
  }
  bool timing = false;
  StepTimes times;
  RayGrid rays;
  bool raysDirty = true;

  // Per-step scratch, kept between steps so steady steps do not allocate.
  btManifoldArray manifolds;
  std::vector<Collider*> found;
  struct Entry {
    Ref<Collider> trigger;
    Ref<Collider> other;
  };
  std::vector<Entry> entries;
};

}  // namespace bw
