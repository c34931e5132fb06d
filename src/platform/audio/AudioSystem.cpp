/*
 * Brings the sound of a scene up to date once per frame. Sources and listeners are held as plain
 * pointers from Add to Remove, so each must be removed before it is destroyed. AfterFrame finds
 * the ear, hands its pose to the device, eases the music gain and then advances the active sources
 * with these results.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/SoundDevice.h"
#include "platform/audio/SoundListener.h"
#include "platform/audio/SoundSource.h"
#include "platform/scene/Scene.h"

namespace bw {

namespace {
const SceneSystemRegistrar kAudioSystemRegistrar([](Scene& scene) -> std::unique_ptr<SceneSystem> {
  return std::make_unique<AudioSystem>(scene);
});
}

AudioSystem::AudioSystem(Scene& scene) : scene_(scene), device_(scene.services().sound) {
  sources_.reserve(64);
}

SoundListener* AudioSystem::listener() const {
  for (SoundListener* l : listeners_)
    if (l->IsActive()) return l;
  return nullptr;
}

const Transform* AudioSystem::Ear() {
  if (const SoundListener* l = listener()) return &l->transform();
  // A listener wins without touching this cache. The view is looked up again early if the cached
  // object went inactive within the frame.
  if (earFrame_ != scene_.frame() || (ear_ && !ear_->IsActive())) {
    const auto mainView = scene_.services().mainView;
    ear_.Reset(mainView ? mainView(scene_) : nullptr);
    earFrame_ = scene_.frame();
  }
  return ear_ ? &ear_->transform() : nullptr;
}

void AudioSystem::Add(SoundSource& source) {
  sources_.push_back(&source);
}
void AudioSystem::Remove(SoundSource& source) {
  std::erase(sources_, &source);
}
void AudioSystem::Add(SoundListener& listener) {
  listeners_.push_back(&listener);
}
void AudioSystem::Remove(SoundListener& listener) {
  std::erase(listeners_, &listener);
  heardFrom_ = nullptr;  // a new ear has no velocity yet
}

void AudioSystem::AfterFrame() {
  const double seconds = scene_.time().frameDelta;
  Vec3 position, velocity;
  Vec3 forward = Vec3::Forward(), up = Vec3::Up();
  if (const Transform* ear = Ear()) {
    position = ear->position();
    forward = ear->forward();
    up = ear->up();
    // Velocity needs two positions of the same ear: after a switch it stays zero for one frame, or
    // the jump would be heard as a Doppler shift.
    if (heardFrom_ == ear && seconds > 0)
      velocity = (position - listenerLast_) / static_cast<float>(seconds);
    heardFrom_ = ear;
    listenerLast_ = position;
  }
  if (device_) device_->SetListener(position, forward, up);
  bool ducked = false;
  for (const SoundSource* s : sources_) ducked = ducked || (s->ducksMusic && s->isPlaying());
  const float target = ducked ? kDuckedMusic : 1.0f;
  // An exponential approach: about 95% of the way in three time constants.
  const float constant = (ducked ? kDuckSeconds : kRecoverSeconds) / 3;
  // Ducking at 1/60 s has a constant of 0.0167 s, so one frame covers 63% of the gap: 1 falls to
  // about 0.56.
  musicGain_ += (target - musicGain_) * (1 - std::exp(-static_cast<float>(seconds) / constant));
  for (size_t i = 0; i < sources_.size(); ++i)
    if (sources_[i]->IsActive()) sources_[i]->Advance(seconds, position, velocity, musicGain_);
}

}  // namespace bw
