// The sound output of the process, opened once by the app: the speakers, a loopback mix rendered
// on demand (headless --audio-out, tests), or nothing at all (silent). Scenes reach it through
// their services; sources drive it through voices, the listener through SetListener.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/SoundClip.h"
#include "platform/audio/WavFile.h"
#include "platform/core/Math.h"

namespace bw {

// What a voice plays with this frame.
struct VoiceState {
  float gain = 1;
  float pitch = 1;  // Doppler shift included
  Vec3 position;
  float minDistance = 1;
  float maxDistance = 500;
  bool relative = false;  // position is in the listener's frame (x right, z ahead)
};

class SoundDevice {
 public:
  static constexpr int kMixRate = 44100;
  static constexpr int kMixChannels = 2;
  // The longest mix one WAV file holds (about 6 h 45 min).
  static constexpr int64_t kMostFileSeconds = kWavMostDataBytes / (2 * kMixChannels) / kMixRate;

  // No output: sources keep their state, clips still load.
  static std::unique_ptr<SoundDevice> Silent(std::string contentDir);
  // The default output device; without one (no sound card) the game runs silent and says so once.
  static std::unique_ptr<SoundDevice> OpenSpeakers(std::string contentDir);
  // A mix rendered only when asked, 16-bit stereo at 44.1 kHz; nullptr (with `error`) if the
  // library cannot render on demand.
  static std::unique_ptr<SoundDevice> OpenLoopback(std::string contentDir, std::string& error);
  ~SoundDevice();
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;

  // True when a device mixes the sources (speakers or loopback).
  bool sounding() const;

  // The clip content/sounds/NAME.wav, loaded on first use; nullptr (with one warning per name) when
  // it is missing or broken. Names are plain file names: letters, digits, '_', '-'.
  const SoundClip* Clip(std::string_view name);

  // Voices are the device's half of a playing source; 0 means no voice (silent device, or the
  // library ran out of them) and every call accepts it.
  uint32_t OpenVoice();
  void CloseVoice(uint32_t voice);
  void StartVoice(uint32_t voice, const SoundClip& clip, bool loop, float offsetSeconds);
  void StopVoice(uint32_t voice);
  void SetVoice(uint32_t voice, const VoiceState& state);
  // Muted, every voice plays on unheard (a game set aside while another is shown, a window in
  // the background).
  void SetMuted(bool muted);
  bool muted() const { return muted_; }
  // The listener's pose in world coordinates (y-up, left-handed).
  void SetListener(Vec3 position, Vec3 forward, Vec3 up);

  // Loopback: the file that receives every rendered frame.
  bool WriteTo(const std::string& wavPath);
  // Completes and closes that file: false, with the reason in `error`, when a write failed.
  bool FinishFile(std::string& error) { return out_.Close(error); }
  // End of a frame of `seconds`: a loopback device renders exactly that much sound (735 samples at
  // 1/60 s), keeps it in lastFrame() and appends it to the file.
  void EndFrame(double seconds);
  const std::vector<int16_t>& lastFrame() const { return frame_; }
  int64_t framesRendered() const { return rendered_; }

 private:
  enum class Kind { Silent, Speakers, Loopback };
  struct Native;
  SoundDevice(std::string contentDir, Kind kind);
  void MakeCurrent() const;

  std::string contentDir_;
  Kind kind_;
  std::unique_ptr<Native> native_;
  std::map<std::string, std::unique_ptr<SoundClip>, std::less<>> clips_;  // nullptr: missing
  std::vector<int16_t> frame_;
  std::vector<float> mix_;
  WavWriter out_;
  double owed_ = 0;  // fraction of a sample carried between frames
  int64_t rendered_ = 0;
  bool muted_ = false;
};

}  // namespace bw
