// Marks the object the player hears from (the main camera's object). The first active listener
// of a scene, in hierarchy order, is the one that counts.
#pragma once

#include "platform/scene/ClassRegistry.h"

namespace bw {

class AudioSystem;

class SoundListener final : public Component {
 public:
  static void Describe(ClassBuilder<SoundListener>&) {}

  // The scene's listening object, or nullptr when it has none.
  static SoundListener* Main(const Scene& scene);

  void OnCreate() override;
  void OnDestroyed() override;

 private:
  AudioSystem* system_ = nullptr;
};

}  // namespace bw
