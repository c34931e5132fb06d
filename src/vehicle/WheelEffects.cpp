/*
 * Runs the skid of one wheel: a copy of the trail object rides under the wheel while it slips,
 * then moves to a shared container and is destroyed after a delay. The skid flag is kept apart
 * from the trail because a skid can run without one. Sound is switched by its own pair of calls.
 */
#include "vehicle/WheelEffects.h"

#include "platform/audio/SoundSource.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/ClassState.h"
#include "platform/scene/Scene.h"

namespace bw {

void WheelEffects::Describe(ClassBuilder<WheelEffects>& c) {
  c.Field("SkidTrail", &WheelEffects::SkidTrail)
      .Required()
      .Validate([](const WheelEffects& fx, CheckReport& report) {
        if (!fx.object().Find<WheelCollider>())
          report.Error("", "wheel effects sit beside their wheel: add a WheelCollider to '" +
                               fx.object().Path() + "'");
      });
}
BW_REGISTER_COMPONENT(WheelEffects);
BW_CLASS_STATE_RESET([] { WheelEffects::skidTrailsDetachedParent.Reset(); });
BW_CLASS_STATE_KEPT(WheelEffects::skidTrailsDetachedParent);

void WheelEffects::OnSceneStart() {
  wheel_.Reset(object().Find<WheelCollider>());
  skidSound_.Reset(object().Find<SoundSource>());
  playingAudio_ = false;
  DetachedParent();
}

SceneObject& WheelEffects::DetachedParent() {
  // Only one scene runs at a time; a container left by another scene (tests and benchmarks keep
  // two) counts as gone.
  SceneObject* container = skidTrailsDetachedParent.get();
  if (!container || &container->scene() != &scene()) {
    container = &scene().CreateObject(kDetachedParentName);
    skidTrailsDetachedParent.Reset(container);
  }
  return *container;
}

void WheelEffects::EmitTyreSmoke() {
  if (skidding_) return;
  if (!scene().services().drawn) {  // a trail only shows: the skid is kept track of alone
    skidding_ = true;
    return;
  }
  StartSequence(StartSkidTrail());
}

Sequence WheelEffects::StartSkidTrail() {
  // Set ahead of the wait below, so calls to EmitTyreSmoke during it start no second trail.
  skidding_ = true;
  trail_.Reset(&scene().Clone(*SkidTrail));
  while (!trail_) co_await NextFrame{};
  Transform& t = trail_->transform();
  t.SetParent(&transform(), true);
  // One radius below the wheel's origin: a radius of 0.35 gives a local y of -0.35.
  t.SetLocalPosition({0, wheel_ ? -wheel_->radius : 0.0f, 0});
  trail_->SetActive(true);
}

void WheelEffects::PlayAudio() {
  if (skidSound_) skidSound_->Play();
  // Set even when the wheel has no sound source, so it records the request, not what is heard.
  playingAudio_ = true;
}

void WheelEffects::StopAudio() {
  if (skidSound_) skidSound_->Stop();
  playingAudio_ = false;
}

void WheelEffects::EndSkidTrail() {
  if (!skidding_) return;
  skidding_ = false;
  if (!trail_) return;
  trail_->transform().SetParent(&DetachedParent().transform(), true);
  // An upper limit: a SkidTrailScript on the trail with m_PersistTime 4 removes it after about 4
  // seconds.
  scene().Destroy(*trail_, kTrailLifetime);
}

}  // namespace bw
