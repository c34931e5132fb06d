// Colliders: the shapes of an object for the physics world. A collider on an object under a rigid
// body becomes part of that body (the nearest one up the hierarchy); one without a body is static
// scenery; one marked as a trigger is a volume that reports entries instead of colliding.
//
// The shape sits at `center` in the object's space and takes the object's scale.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Mesh.h"
#include "platform/physics/BulletPtr.h"
#include "platform/physics/NotCopied.h"
#include "platform/scene/Component.h"
#include "platform/scene/Described.h"

class btCollisionShape;
class btCollisionObject;
class btStridingMeshInterface;
struct btTriangleInfoMap;

namespace bw {

class DebugDraw;
class PhysicsWorld;
class RigidBody;

class Collider : public Component {
 public:
  ~Collider() override;

  // Scene fields.
  Vec3 center;
  bool isTrigger = false;
  float friction = 1.0f;  // the ground's grip for wheels, and its friction for bodies

  // The body this collider is part of, if any (resolved at the next physics step).
  RigidBody* Body() const { return rt_->body; }
  // Call after changing the shape's fields from code; takes effect at the next physics step.
  void ShapeChanged();
  // A collider switched off takes no part in simulation, trigger volumes or ray casts, as if its
  // object were inactive, while the object and its other components carry on; switched on again
  // it is back from the next physics step (a trigger then hears of whatever is inside it).
  void SetEnabled(bool on);
  bool enabled() const { return enabled_; }

  void OnCreate() override;
  void OnActivated() override;
  void OnDeactivated() override;
  void DrawDevOverlay(DebugDraw& draw) override;

 protected:
  Collider() = default;
  Collider(const Collider&) = default;
  template <class T>
  static void DescribeCommon(ClassBuilder<T>& c) {
    c.Field("center", &T::center).Field("isTrigger", &T::isTrigger).Field("friction", &T::friction);
  }
  // What a shape refers to and must outlive it: a mesh's triangles and their edge information.
  struct ShapeData {
    BulletPtr<btStridingMeshInterface> triangles;
    BulletPtr<btTriangleInfoMap> edges;
  };
  // The Bullet shape at the given world scale, centred on the shape's own origin.
  virtual BulletPtr<btCollisionShape> MakeShape(Vec3 scale, ShapeData& data) = 0;
  // Wire outline in world space for the development overlay.
  virtual void DrawShape(DebugDraw& draw, Vec3 position, Quat rotation, Vec3 scale) const = 0;

 private:
  friend class PhysicsWorld;
  friend class RigidBody;
  struct Runtime {
    PhysicsWorld* world = nullptr;
    ShapeData shapeData;  // declared first: outlives the shape
    BulletPtr<btCollisionShape> shape;
    BulletPtr<btCollisionObject> standalone;  // static scenery or a trigger volume
    RigidBody* body = nullptr;
    bool resolved = false;
    bool shapeDirty = true;
    uint64_t poseKey = 0;           // of the standalone object's pose, to see game edits
    std::vector<Collider*> inside;  // a trigger's colliders inside it after the last step
  };
  btCollisionShape& Shape();
  bool enabled_ = true;
  NotCopied<Runtime> rt_;
};

class BoxShape final : public Collider {
 public:
  Vec3 size{1, 1, 1};
  static void Describe(ClassBuilder<BoxShape>& c);

 private:
  BulletPtr<btCollisionShape> MakeShape(Vec3 scale, ShapeData& data) override;
  void DrawShape(DebugDraw& draw, Vec3 position, Quat rotation, Vec3 scale) const override;
};

class SphereShape final : public Collider {
 public:
  float radius = 0.5f;
  static void Describe(ClassBuilder<SphereShape>& c);

 private:
  BulletPtr<btCollisionShape> MakeShape(Vec3 scale, ShapeData& data) override;
  void DrawShape(DebugDraw& draw, Vec3 position, Quat rotation, Vec3 scale) const override;
};

// A capsule along the object's x (0), y (1) or z (2) axis; `height` includes the round ends.
class CapsuleShape final : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int32_t direction = 1;
  static void Describe(ClassBuilder<CapsuleShape>& c);

 private:
  BulletPtr<btCollisionShape> MakeShape(Vec3 scale, ShapeData& data) override;
  void DrawShape(DebugDraw& draw, Vec3 position, Quat rotation, Vec3 scale) const override;
};

// A mesh: with `convex` the hull of its vertices (may move with a body); without it the triangles
// themselves, for static scenery only (track, barriers). Triangles are one-sided for wheels.
class MeshShape final : public Collider {
 public:
  Mesh mesh;
  bool convex = false;
  static void Describe(ClassBuilder<MeshShape>& c);
  // The track builder's way in: replaces the mesh and rebuilds the shape at the next step.
  void SetMesh(Mesh m);

 private:
  BulletPtr<btCollisionShape> MakeShape(Vec3 scale, ShapeData& data) override;
  void DrawShape(DebugDraw& draw, Vec3 position, Quat rotation, Vec3 scale) const override;
};

}  // namespace bw
