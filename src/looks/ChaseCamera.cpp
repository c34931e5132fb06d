/*
 * Eases the camera's object towards a point behind and above the player's car, turns it to face
 * the car and widens the lens with speed. OnFrame keeps one target between frames and searches for
 * another only when that one is gone or inactive.
 */
#include "looks/ChaseCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"

namespace bw {

void ChaseCamera::Describe(ClassBuilder<ChaseCamera>& c) {
  c.Field("distance", &ChaseCamera::distance)
      .Field("height", &ChaseCamera::height)
      .Field("lookHeight", &ChaseCamera::lookHeight)
      .Field("follow", &ChaseCamera::follow)
      .Field("widen", &ChaseCamera::widen)
      .Field("wideSpeed", &ChaseCamera::wideSpeed);
}
BW_REGISTER_COMPONENT(ChaseCamera);

namespace {

// The active car the player drives: a body on an object tagged "Player".
SceneObject* FindActiveCar(const Scene& scene) {
  for (Component* c : scene.components())
    if (auto* body = dynamic_cast<RigidBody*>(c);
        body && !c->destroyed() && c->IsActive() && body->object().tag() == "Player")
      return &body->object();
  return nullptr;
}

}  // namespace

bool& ChaseCamera::ReducedMotion() {
  static bool reduced = false;
  return reduced;
}

void ChaseCamera::OnFrame() {
  if (!target_ || !target_->IsActive()) {
    target_ = FindActiveCar(scene());
    // A new target makes the camera jump to its place below instead of gliding across the level
    // from the old one.
    placed_ = false;
    if (!target_) return;
  }
  Transform& car = target_->transform();
  Vec3 back = car.forward();
  back.y = 0;
  float len = back.Length();
  // Flattened, so pitch neither raises nor lowers the camera; a car pointing straight up or down
  // has no heading left, and +z stands in.
  back = len > 1e-4f ? back * (1.0f / len) : Vec3{0, 0, 1};
  Vec3 wanted = car.position() - back * distance + Vec3{0, height, 0};
  Vec3 at = transform().position();
  if (!placed_) {
    at = wanted;
    placed_ = true;
  } else {
    // Exponential easing keeps the pace independent of frame rate: at follow 6, one 1/30 s step
    // covers 18% of the gap, as do two of 1/60 s.
    float t = 1.0f - std::exp(-follow * scene().time().deltaTime());
    at = at + (wanted - at) * t;
  }
  Vec3 look = car.position() + Vec3{0, lookHeight, 0} - at;
  transform().SetPositionAndRotation(at, Quat::Facing(look));
  if (Camera* lens = object().Find<Camera>()) {
    // Read once, before the first widening changes it; negative means not read yet.
    if (baseFov_ < 0) baseFov_ = lens->fieldOfView;
    const RigidBody* body = target_->Find<RigidBody>();
    float speed = body ? body->velocity().Length() : 0;
    float wanted = baseFov_ + (ReducedMotion() ? 0.0f : widen) *
                                  std::min(1.0f, speed / std::max(wideSpeed, 1.0f));
    float t = 1.0f - std::exp(-3.0f * scene().time().deltaTime());
    lens->fieldOfView += (wanted - lens->fieldOfView) * t;
  }
}

}  // namespace bw
