// The physics of one scene, on Bullet: gravity 9.81 m/s² downwards, one fixed step per call of
// the frame loop (after the components' physics-step hooks). Each step: bring in objects that game
// code moved, run the wheels, step Bullet, write the bodies' poses back to their objects, then
// report trigger entries. Objects that are not active take no part in any of it.
//
// Components reach it through `scene().System<PhysicsWorld>()`.
#pragma once

#include <memory>

#include "platform/core/DebugDraw.h"
#include "platform/core/Math.h"
#include "platform/scene/SceneSystem.h"

namespace bw {

class Collider;
class Component;
class RigidBody;
class Scene;
class WheelCollider;

struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point;
  Vec3 normal;
  float distance = 0;
};

class PhysicsWorld final : public SceneSystem {
 public:
  static constexpr float kGravity = 9.81f;

  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;

  void PhysicsStep(float dt) override;

  // The closest collider along the ray within `maxDistance`. Trigger volumes never stop a ray, nor
  // does the rigid body of `caster` (the body its object belongs to), so a ray that starts inside
  // the caster's own car goes on.
  bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
               const Component* caster = nullptr);

  // Where the steps' time goes, summed over the steps since measuring began (benchmarks): ray
  // casts (wheels, sensors, the tunnelling check), the wheels' own solving, Bullet's contact
  // finding, and the rest of Bullet's step (solver, integration). Off by default.
  struct StepTimes {
    double casts = 0, wheels = 0, contacts = 0, solver = 0;  // seconds
    int64_t steps = 0;
  };
  void MeasureSteps(bool on);
  const StepTimes& stepTimes() const;

  // Rays cast since the frame began (and other physics lines), for the development overlay.
  const DebugDraw& rayLines() const { return rays_; }
  // Outlines of every collider and wheel, and the recorded rays.
  void DrawDebug(DebugDraw& draw);

  // Internal: each collider made in the scene, switched on or not, so that the world has room for
  // all of them and one that joins in a race takes nothing from the heap.
  void Expect(Collider& c);
  // Internal: components register here while they are active.
  void Add(Collider& c);
  void Remove(Collider& c);
  void Add(RigidBody& b);
  void Remove(RigidBody& b);
  void Add(WheelCollider& w);
  void Remove(WheelCollider& w);
  void ShapeChanged(Collider& c);
  void BodyChanged(RigidBody& b);

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  void Sync();
  void Detach(Collider& c);
  void ReportTriggerEntries();  // after each step (TriggerEntries.cpp)
  void StopTunnelling();
  void RecordRay(Vec3 from, Vec3 to, bool hit);

  Scene& scene_;
  std::unique_ptr<Impl> impl_;
  DebugDraw rays_;
  int64_t raysFrame_ = -1;
};

}  // namespace bw
