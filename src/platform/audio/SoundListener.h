// Marks the object the player hears from. The first active listener of a scene, in the scene's
// order, is the one that counts; a scene without one hears from its main camera.
#pragma once

#include "platform/scene/Described.h"

namespace bw {

class AudioSystem;
class Transform;

class SoundListener final : public Component {
 public:
  static void Describe(ClassBuilder<SoundListener>&) {}

  // The scene's listener, or nullptr when it has none.
  static SoundListener* Main(const Scene& scene);
  // Where the scene is heard from: the listener's object, else the main camera's; or nullptr.
  static const Transform* Ear(const Scene& scene);

  void OnCreate() override;
  void OnDestroyed() override;

 private:
  AudioSystem* system_ = nullptr;
};

}  // namespace bw
