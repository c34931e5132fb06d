#include "platform/audio/SoundSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/Doppler.h"
#include "platform/audio/SoundDevice.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"

namespace bw {

void SoundSource::Describe(ClassBuilder<SoundSource>& c) {
  c.Field("clip", &SoundSource::clip)
      .Field("volume", &SoundSource::volume)
      .Field("group", &SoundSource::group)
      .Field("loop", &SoundSource::loop)
      .Field("pitch", &SoundSource::pitch)
      .Field("time", &SoundSource::time)
      .Field("minDistance", &SoundSource::minDistance)
      .Field("maxDistance", &SoundSource::maxDistance)
      .Field("dopplerLevel", &SoundSource::dopplerLevel)
      .Field("playOnAwake", &SoundSource::playOnAwake)
      .Field("centred", &SoundSource::centred)
      .Field("ducksMusic", &SoundSource::ducksMusic);
}
BW_REGISTER_COMPONENT(SoundSource);

void SoundSource::OnCreate() {
  system_ = scene().System<AudioSystem>();
  if (system_) system_->Add(*this);
  ResolveClip();  // loaded with the scene, not at the first play in a race
}

void SoundSource::OnDestroyed() {
  ReleaseVoice();
  playing_ = false;
  if (system_) system_->Remove(*this);
  system_ = nullptr;
}

const SoundClip* SoundSource::ResolveClip() {
  SoundDevice* device = system_ ? system_->device() : nullptr;
  if (!device) return nullptr;
  // Compared by name, so assigning another clip name takes effect the next time the clip is
  // resolved.
  if (clip_ && clipName_ == clip) return clip_;
  clipName_ = clip;
  clip_ = clip.empty() ? nullptr : device->Clip(clip);
  return clip_;
}

float SoundSource::clipLength() {
  const SoundClip* c = ResolveClip();
  return c ? c->length() : 0.0f;
}

void SoundSource::Play() {
  ++plays_;
  if (playing_) time = 0;
  playing_ = true;
  const SoundClip* c = ResolveClip();
  // Phrased as a negated range so that NaN rewinds as well; a time of 2 s in a clip of 1.5 s also
  // starts from 0.
  if (c && !(time >= 0 && time < c->length())) time = 0;
  SoundDevice* device = system_ ? system_->device() : nullptr;
  // playing_ is already set, so without a voice the clock still runs.
  if (!device || !device->sounding() || !c || !c->buffer()) return;
  if (!voice_) voice_ = device->OpenVoice();
  startVoice_ = voice_ != 0;  // after this frame's settings are in, at the end of the frame
}

void SoundSource::Stop() {
  ++stops_;
  playing_ = false;
  time = 0;
  ReleaseVoice();
}

void SoundSource::ReleaseVoice() {
  if (voice_ && system_ && system_->device()) system_->device()->CloseVoice(voice_);
  voice_ = 0;
  startVoice_ = false;
}

void SoundSource::OnActivated() {
  moved_ = false;  // no velocity from where it was before
  if (playOnAwake) Play();
}

// Unlike Stop, this keeps `time` and counts no stop, so a later Play goes on from where the source
// fell silent.
void SoundSource::OnDeactivated() {
  playing_ = false;
  ReleaseVoice();
}

SoundSource::Volumes& SoundSource::Mix() {
  static Volumes volumes;
  return volumes;
}

namespace {
// A group's share of the mix.
float GroupGain(const SoundSource::Volumes& mix, SoundGroup group, float musicGain) {
  switch (group) {
    case SoundGroup::Engine:
      return mix.engine;
    case SoundGroup::Music:
      return mix.music * musicGain;
    case SoundGroup::Effects:
      break;
  }
  return mix.effects;
}
}  // namespace

void SoundSource::Advance(double seconds, Vec3 listenerPosition, Vec3 listenerVelocity,
                          float musicGain) {
  Vec3 position = transform().position();
  Vec3 velocity = moved_ && seconds > 0 ? (position - lastPosition_) / static_cast<float>(seconds)
                                        : Vec3::Zero();
  lastPosition_ = position;
  moved_ = true;
  if (!playing_) return;

  float shift = DopplerPitch(position, velocity, listenerPosition, listenerVelocity, dopplerLevel);
  float heard = std::max(pitch, 0.0f) * shift;
  if (voice_) {
    SoundDevice& device = *system_->device();
    const Volumes& mix = Mix();
    float gain = std::clamp(volume, 0.0f, 1.0f) * mix.all * GroupGain(mix, group, musicGain);
    // A centred voice sits ahead of the ear (the library's -z) at the distance it really is.
    const Vec3 heardAt = centred ? Vec3{0, 0, (position - listenerPosition).Length()} : position;
    device.SetVoice(voice_, {gain, heard, heardAt, minDistance, maxDistance, centred});
    if (startVoice_) device.StartVoice(voice_, *clip_, loop, time);
    startVoice_ = false;
  }

  // The play clock runs in real (unscaled) time at the heard pitch, as the mix does.
  float length = clip_ ? clip_->length() : 0.0f;
  if (length <= 0) return;  // no clip: it plays on until stopped
  time += static_cast<float>(seconds) * heard;
  if (time < length) return;
  if (loop) {
    time = std::fmod(time, length);
  } else {
    playing_ = false;
    time = 0;
    ReleaseVoice();
  }
}

}  // namespace bw
