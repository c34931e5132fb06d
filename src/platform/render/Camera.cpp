/*
 * Describes the camera and the directional light as scene components and finds a scene's main
 * camera. Field checks look at single values, while the validation step compares the two clip
 * distances. The lookup walks the scene's components on every call and keeps nothing between
 * calls.
 */
#include "platform/render/Camera.h"

#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"

namespace bw {

void Camera::Describe(ClassBuilder<Camera>& c) {
  c.Field("main", &Camera::main)
      .Field("fieldOfView", &Camera::fieldOfView)
      .Check<float>(
          &Camera::fieldOfView, [](const float& f) { return f > 1 && f < 179; },
          "use a field of view between 1 and 179 degrees")
      .Field("nearClip", &Camera::nearClip)
      .Check<float>(
          &Camera::nearClip, [](const float& n) { return n > 0; }, "use a near clip above 0")
      .Field("farClip", &Camera::farClip)
      .Field("skyTopColor", &Camera::skyTopColor)
      .Field("skyHorizonColor", &Camera::skyHorizonColor)
      .Field("groundColor", &Camera::groundColor)
      .Field("fogStart", &Camera::fogStart)
      .Field("fogEnd", &Camera::fogEnd)
      .Field("cloudCover", &Camera::cloudCover)
      .Field("cloudColor", &Camera::cloudColor)
      .Validate([](const Camera& cam, CheckReport& r) {
        // Equal distances fail too: near 1 with far 1 is an error.
        if (cam.farClip <= cam.nearClip) r.Error("farClip", "use a far clip beyond the near clip");
      });
}
BW_REGISTER_COMPONENT(Camera);

// An active camera marked main wins at once; otherwise the first active one found serves. With A
// unmarked, then B and C marked, B is returned.
Camera* Camera::Main(const Scene& scene) {
  Camera* first = nullptr;
  for (Component* c : scene.components()) {
    if (c->destroyed() || !c->IsActive()) continue;
    if (auto* cam = dynamic_cast<Camera*>(c)) {
      if (cam->main) return cam;
      if (!first) first = cam;
    }
  }
  return first;
}

// Null when the scene has no active camera.
SceneObject* Camera::MainObject(const Scene& scene) {
  Camera* camera = Main(scene);
  return camera ? &camera->object() : nullptr;
}

void DirectionalLight::Describe(ClassBuilder<DirectionalLight>& c) {
  c.Field("color", &DirectionalLight::color)
      .Field("intensity", &DirectionalLight::intensity)
      .Field("ambient", &DirectionalLight::ambient);
}
BW_REGISTER_COMPONENT(DirectionalLight);

}  // namespace bw
