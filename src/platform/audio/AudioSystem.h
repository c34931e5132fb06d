// The scene's side of sound: after each frame's hooks it places the listener and brings every
// source's voice up to date (position, roll-off distances, volume, pitch with its Doppler shift).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneSystem.h"

namespace bw {

class Scene;
class SceneObject;
class Transform;
class SoundDevice;
class SoundListener;
class SoundSource;

class AudioSystem final : public SceneSystem {
 public:
  explicit AudioSystem(Scene& scene);

  // The app's device, or nullptr (a scene made without one: sources keep state only).
  SoundDevice* device() const { return device_; }
  // The first active listener, or nullptr.
  SoundListener* listener() const;
  // Where the scene is heard from: the first active listener, else the main view the services
  // name (the main camera); nullptr when it has neither. The view is looked up once a frame.
  const Transform* Ear();

  void Add(SoundSource& source);
  void Remove(SoundSource& source);
  void Add(SoundListener& listener);
  void Remove(SoundListener& listener);

  void AfterFrame() override;

  // The music group's ducking this frame: 1 in the clear, down to kDuckedMusic while a source
  // that ducks it plays. It sinks fast and comes back slowly, so a beep does not pump the music.
  float musicGain() const { return musicGain_; }
  static constexpr float kDuckedMusic = 0.3f;
  static constexpr float kDuckSeconds = 0.05f;    // time to sink most of the way
  static constexpr float kRecoverSeconds = 0.6f;  // time to come most of the way back

 private:
  Scene& scene_;
  SoundDevice* device_;
  std::vector<SoundSource*> sources_;
  std::vector<SoundListener*> listeners_;
  Ref<SceneObject> ear_;  // the main view's object found this frame
  int64_t earFrame_ = -1;
  const Transform* heardFrom_ = nullptr;  // where the last frame was heard from
  Vec3 listenerLast_;
  float musicGain_ = 1;
};

}  // namespace bw
