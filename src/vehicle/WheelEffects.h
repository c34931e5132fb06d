// Per-wheel skid effects: the skid sound and the skid trails a slipping wheel leaves. The car
// controller's wheel-slip step starts and ends them.
#pragma once

#include "platform/scene/Described.h"

namespace bw {

class SoundSource;
class WheelCollider;

class WheelEffects final : public Component {
 public:
  static void Describe(ClassBuilder<WheelEffects>& c);

  // Collects finished trails; one top-level object per scene, shared by every wheel of every car.
  static inline Ref<SceneObject> skidTrailsDetachedParent;
  static constexpr const char* kDetachedParentName = "Skid Trails - Detached";
  // How long a finished trail stays at most.
  static constexpr float kTrailLifetime = 10;

  // Starts a skid trail unless one is attached.
  void EmitTyreSmoke();
  void PlayAudio();
  void StopAudio();
  // Hands an attached trail to the container and schedules its removal.
  void EndSkidTrail();

  bool PlayingAudio() const { return playingAudio_; }
  bool skidding() const { return skidding_; }
  SceneObject* currentTrail() const { return trail_.get(); }

  // The object each trail of this wheel is a copy of (kept inactive in the scene); its copies
  // are made active.
  Ref<SceneObject> SkidTrail;

  void OnSceneStart() override;

 private:
  Sequence StartSkidTrail();
  SceneObject& DetachedParent();

  Ref<WheelCollider> wheel_;
  Ref<SoundSource> skidSound_;
  Ref<SceneObject> trail_;
  bool playingAudio_ = false;
  bool skidding_ = false;
};

}  // namespace bw
