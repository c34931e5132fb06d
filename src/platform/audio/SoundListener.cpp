/*
 * Enters a listener in its scene's AudioSystem at creation and takes it out at destruction; the
 * static lookups forward to that system and give nullptr in a scene without one.
 */
#include "platform/audio/SoundListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"

namespace bw {

BW_REGISTER_COMPONENT(SoundListener);

SoundListener* SoundListener::Main(const Scene& scene) {
  AudioSystem* system = scene.System<AudioSystem>();
  return system ? system->listener() : nullptr;
}

const Transform* SoundListener::Ear(const Scene& scene) {
  AudioSystem* system = scene.System<AudioSystem>();
  return system ? system->Ear() : nullptr;
}

void SoundListener::OnCreate() {
  system_ = scene().System<AudioSystem>();
  if (system_) system_->Add(*this);
}

void SoundListener::OnDestroyed() {
  if (system_) system_->Remove(*this);
  // A repeated call then finds no system and removes nothing.
  system_ = nullptr;
}

}  // namespace bw
