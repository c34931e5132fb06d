// A sound recording loaded from content/sounds/NAME.wav. Its samples stay in memory, so a clip's
// length is known (and the game's rules that use it behave the same) whether or not a device plays.
#pragma once

#include <cstdint>
#include <string>

#include "platform/audio/WavFile.h"

namespace bw {

class SoundClip {
 public:
  SoundClip(std::string name, PcmSound pcm) : name_(std::move(name)), pcm_(std::move(pcm)) {}

  const std::string& name() const { return name_; }
  // Seconds.
  float length() const { return static_cast<float>(pcm_.seconds()); }
  const PcmSound& pcm() const { return pcm_; }

  // The device's copy of the samples (0 when no device plays).
  uint32_t buffer() const { return buffer_; }
  void SetBuffer(uint32_t buffer) { buffer_ = buffer; }

 private:
  std::string name_;
  PcmSound pcm_;
  uint32_t buffer_ = 0;
};

}  // namespace bw
