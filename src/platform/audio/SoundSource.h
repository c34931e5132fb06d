// A sound source on a scene object. Until the sound device lands it plays nothing, but it keeps its
// state and counts every play and stop, so game rules that sound (skids, the chime) can be tested.
#pragma once

#include <string>

#include "platform/scene/ClassRegistry.h"

namespace bw {

class SoundSource final : public Component {
 public:
  static void Describe(ClassBuilder<SoundSource>& c);

  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  int playCount() const { return plays_; }
  int stopCount() const { return stops_; }

  std::string clip;  // name of a clip in content/sounds, without extension
  float volume = 1;
  bool loop = false;
  float pitch = 1;
  float time = 0;  // playback position, seconds
  float minDistance = 1;
  float maxDistance = 500;
  float dopplerLevel = 1;
  bool playOnAwake = false;

  void OnEnable() override;
  void OnDisable() override;

 private:
  bool playing_ = false;
  int plays_ = 0;
  int stops_ = 0;
};

}  // namespace bw
