// The view the renderer draws from: the main camera of the scene, its lens, and the sky and fog
// around it. Looks along its object's forward (+z), up is the object's up.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Described.h"

namespace bw {

class Scene;
class SceneObject;

class Camera final : public Component {
 public:
  static void Describe(ClassBuilder<Camera>& c);
  // The scene's main camera: the first active camera marked main, else the first active camera.
  static Camera* Main(const Scene& scene);
  // The main camera's object, or nullptr: the view the services hand to the sound.
  static SceneObject* MainObject(const Scene& scene);

  bool main = true;
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000;
  Vec3 skyTopColor{0.25f, 0.45f, 0.8f};
  Vec3 skyHorizonColor{0.75f, 0.85f, 0.95f};
  Vec3 groundColor{0.35f, 0.4f, 0.3f};
  // Fog fades to the horizon colour between these distances.
  float fogStart = 80;
  float fogEnd = 400;
  // Share of the sky the clouds cover (0: clear), and their lit colour.
  float cloudCover = 0;
  Vec3 cloudColor{1, 1, 1};
};

// The sun: a directional light shining along its object's forward.
class DirectionalLight final : public Component {
 public:
  static void Describe(ClassBuilder<DirectionalLight>& c);
  Vec3 color{1, 0.96f, 0.88f};
  float intensity = 1;
  float ambient = 0.4f;  // share of light that reaches surfaces facing away from the sun
};

}  // namespace bw
