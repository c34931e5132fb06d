#include "platform/audio/SoundSource.h"

namespace bw {

void SoundSource::Describe(ClassBuilder<SoundSource>& c) {
  c.Field("clip", &SoundSource::clip)
      .Field("volume", &SoundSource::volume)
      .Field("loop", &SoundSource::loop)
      .Field("pitch", &SoundSource::pitch)
      .Field("minDistance", &SoundSource::minDistance)
      .Field("maxDistance", &SoundSource::maxDistance)
      .Field("dopplerLevel", &SoundSource::dopplerLevel)
      .Field("playOnAwake", &SoundSource::playOnAwake);
}
BW_REGISTER_COMPONENT(SoundSource);

void SoundSource::Play() {
  ++plays_;
  playing_ = true;
  time = 0;
}

void SoundSource::Stop() {
  ++stops_;
  playing_ = false;
}

void SoundSource::OnEnable() {
  if (playOnAwake) Play();
}

void SoundSource::OnDisable() {
  playing_ = false;
}

}  // namespace bw
