/*
 * Keeps each pose relative to the parent and works out world values on demand by walking up the
 * parent chain. World setters convert into the parent's frame and go through the local setters,
 * which advance the version counter. Reparenting updates both the parent pointer and the parents'
 * child lists, then refreshes the owner's active state.
 */
#include "platform/scene/Transform.h"

#include <algorithm>

#include "platform/scene/SceneObject.h"

namespace bw {

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  ++poseVersion_;
}

void Transform::SetLocalRotation(Quat q) {
  // WorldToLocal and SetRotation use the conjugate as the inverse, which holds only for unit
  // quaternions.
  localRotation_ = q.Normalized();
  ++poseVersion_;
}

Vec3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetPosition(Vec3 world) {
  SetLocalPosition(parent_ ? parent_->WorldToLocal(world) : world);
}

void Transform::SetRotation(Quat world) {
  SetLocalRotation(parent_ ? parent_->rotation().Conjugate() * world : world);
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
  SetPosition(p);
  SetRotation(q);
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec3 scaled{local.x * localScale_.x, local.y * localScale_.y, local.z * localScale_.z};
  Vec3 p = localRotation_ * scaled + localPosition_;
  return parent_ ? parent_->TransformPoint(p) : p;
}

// Undoes TransformPoint in reverse order, outermost parent first. Unrotated at x = 5 with scale 2,
// world x = 7 gives (7 - 5) / 2 = 1. An axis with zero scale yields 0 instead of dividing by zero.
Vec3 Transform::WorldToLocal(Vec3 world) const {
  Vec3 p = parent_ ? parent_->WorldToLocal(world) : world;
  Vec3 l = localRotation_.Conjugate() * (p - localPosition_);
  auto div = [](float a, float s) { return s != 0 ? a / s : 0.0f; };
  return {div(l.x, localScale_.x), div(l.y, localScale_.y), div(l.z, localScale_.z)};
}

void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  // Parenting under a descendant would close a loop, and the walks up the chain would never end.
  if (parent == parent_ || parent == this || (parent && parent->IsChildOf(*this))) return;
  // The world pose has to be read while the old parent is still attached.
  Vec3 p = position();
  Quat q = rotation();
  DetachFromParent();
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorld) SetPositionAndRotation(p, q);
  ++poseVersion_;
  owner_->RefreshActiveInHierarchy();
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

Vec3 WorldScale(const Transform& t) {
  Vec3 s{1, 1, 1};
  for (const Transform* p = &t; p; p = p->parent()) {
    Vec3 l = p->localScale();
    s = {s.x * l.x, s.y * l.y, s.z * l.z};
  }
  return s;
}

}  // namespace bw
