// A sound source on a scene object. It plays its clip through the scene's sound device, rolled off
// by distance from the listener (inverse distance, clamped between the minimum and maximum
// distance) and shifted by the Doppler effect of its own and the listener's motion. With no
// device it keeps the same state, so rules that sound (skids, the chime) behave and test the same;
// it also counts every play and stop.
#pragma once

#include <string>

#include "platform/core/Math.h"
#include "platform/scene/Described.h"

namespace bw {

class AudioSystem;
class SoundClip;

// Which volume setting a source follows besides the overall one.
enum class SoundGroup { Effects, Engine, Music };
template <>
struct EnumNames<SoundGroup> {
  static constexpr std::pair<const char*, int> values[] = {
      {"effects", 0}, {"engine", 1}, {"music", 2}};
};

class SoundSource final : public Component {
 public:
  static void Describe(ClassBuilder<SoundSource>& c);

  // The player's volumes, 0 to 1, for the whole run: every source's gain is multiplied by the
  // overall one and its group's.
  struct Volumes {
    float all = 1, engine = 1, effects = 1, music = 1;
  };
  static Volumes& Mix();

  // Starts the clip at `time` (a playing source restarts from the beginning).
  void Play();
  // Stops, and rewinds to the beginning.
  void Stop();
  bool isPlaying() const { return playing_; }
  int playCount() const { return plays_; }
  int stopCount() const { return stops_; }
  // Seconds of the clip; 0 when it is missing or the scene has no sound device.
  float clipLength();

  std::string clip;  // name of a clip in content/sounds, without extension
  float volume = 1;
  bool loop = false;
  float pitch = 1;
  float time = 0;  // playback position, seconds; a finished one-shot returns to 0
  float minDistance = 1;
  float maxDistance = 500;
  float dopplerLevel = 1;
  bool playOnAwake = false;
  SoundGroup group = SoundGroup::Effects;
  // Heard straight ahead of the listener at its own distance: the player's engine stays in the
  // middle of the stereo picture however the camera swings; music, with a large minDistance.
  bool centred = false;
  // While it plays, the music sinks under it (countdown beeps, stings).
  bool ducksMusic = false;

  void OnCreate() override;
  void OnActivated() override;
  void OnDeactivated() override;
  void OnDestroyed() override;

 private:
  friend class AudioSystem;
  const SoundClip* ResolveClip();
  // Once per frame, after the frame hooks: motion, Doppler, the device's voice, the play clock.
  // `musicGain` is the ducking the music group gets this frame.
  void Advance(double seconds, Vec3 listenerPosition, Vec3 listenerVelocity, float musicGain);
  void ReleaseVoice();

  bool playing_ = false;
  int plays_ = 0;
  int stops_ = 0;
  AudioSystem* system_ = nullptr;
  const SoundClip* clip_ = nullptr;
  std::string clipName_;  // the name clip_ was resolved from
  uint32_t voice_ = 0;
  bool startVoice_ = false;
  bool moved_ = false;  // lastPosition_ holds a position
  Vec3 lastPosition_;
};

}  // namespace bw
