// Position and rotation of a scene object within the hierarchy.
#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace bw {

class SceneObject;

class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& object() const { return *owner_; }

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Quat q);
  void SetLocalScale(Vec3 s) { localScale_ = s; }

  Vec3 position() const;
  Quat rotation() const;
  void SetPosition(Vec3 worldPosition);
  void SetRotation(Quat worldRotation);
  void SetPositionAndRotation(Vec3 worldPosition, Quat worldRotation);

  Vec3 forward() const { return rotation() * Vec3::Forward(); }
  Vec3 up() const { return rotation() * Vec3::Up(); }
  Vec3 right() const { return rotation() * Vec3::Right(); }
  // World rotation as Euler angles in degrees, each from 0 up to 360; y is the heading.
  Vec3 eulerAngles() const { return rotation().ToEuler(); }
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 WorldToLocal(Vec3 world) const;
  Vec3 WorldToLocalDirection(Vec3 world) const { return rotation().Conjugate() * world; }

  Transform* parent() const { return parent_; }
  // Children in order, living ones only.
  const std::vector<Transform*>& children() const { return children_; }
  // Reparents; with keepWorld the world pose stays, otherwise the local pose does. nullptr: top
  // level.
  void SetParent(Transform* parent, bool keepWorld = true);
  bool IsChildOf(const Transform& ancestor) const;
  // Depth-first, this transform first.
  template <class F>
  void ForEachInSubtree(F&& f) {
    f(*this);
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->ForEachInSubtree(f);
  }

  // Counts every pose change of this transform, so systems that mirror it (physics) see edits.
  unsigned poseVersion() const { return poseVersion_; }

 private:
  friend class Scene;
  void DetachFromParent();

  SceneObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_{1, 1, 1};
  unsigned poseVersion_ = 0;
};

// The product of the local scales from `t` up to the top.
Vec3 WorldScale(const Transform& t);

}  // namespace bw
