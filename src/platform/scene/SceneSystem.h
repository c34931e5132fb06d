// An engine system that lives with a scene (the physics world, the audio mixer): the frame loop
// calls it at fixed points. Systems register a factory so every scene gets one.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace bw {

class Scene;

class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  // After the components' physics-step hooks of each fixed step.
  virtual void PhysicsStep(float /*dt*/) {}
  // After the components' frame hooks.
  virtual void AfterFrame() {}
};

using SceneSystemFactory = std::function<std::unique_ptr<SceneSystem>(Scene&)>;
// Factories run in registration order when a scene is made.
std::vector<SceneSystemFactory>& SceneSystemFactories();
struct SceneSystemRegistrar {
  explicit SceneSystemRegistrar(SceneSystemFactory f) {
    SceneSystemFactories().push_back(std::move(f));
  }
};

}  // namespace bw
