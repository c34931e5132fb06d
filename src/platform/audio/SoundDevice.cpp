/*
 * Wraps the OpenAL library behind clips and voices. One of three factories makes the device:
 * silent (no native part), speakers, or a loopback whose mix EndFrame pulls out. Clip loads a WAV
 * file and uploads it to a library buffer, which StartVoice attaches to a voice that SetVoice then
 * keeps up to date. The library works on one current context for the whole process, so the methods
 * that touch voices, buffers or the listener call MakeCurrent first, and without a native part
 * they do nothing.
 */
#include "platform/audio/SoundDevice.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#define BEASTWAY_SOUND_LOOPBACK 1
#else
// The browser's sound library plays only to its speakers: no rendering on demand.
#define BEASTWAY_SOUND_LOOPBACK 0
#endif

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace bw {

namespace {

// The world is left-handed, the library right-handed: mirror the depth axis.
void ToLibrary(Vec3 v, ALfloat out[3]) {
  // For example (1, 2, 3) becomes (1, 2, -3). Positions and directions both need this, or front
  // and back would swap.
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}

bool PlainName(std::string_view name) {
  // all_of is true for an empty range, so an empty name has to be refused here.
  if (name.empty()) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
  });
}

// Shared by the whole process, so opening speakers again after a failure does not repeat the
// warning.
bool g_saidSilent = false;
// The context the library is talking to; one device is current at a time.
const void* g_current = nullptr;

}  // namespace

// Defined here so that the header needs no library types. It exists just for devices that mix,
// which is what sounding() tests.
struct SoundDevice::Native {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  bool floatMix = false;
};

SoundDevice::SoundDevice(std::string contentDir, Kind kind)
    : contentDir_(std::move(contentDir)), kind_(kind) {}

SoundDevice::~SoundDevice() {
  // The file is closed ahead of the early return, so this happens for a silent device too.
  out_.Close();
  if (!native_) return;
  // Buffers are deleted through the current context, which must therefore be this device's own.
  MakeCurrent();
  for (auto& [name, clip] : clips_)
    if (clip && clip->buffer()) {
      ALuint b = clip->buffer();
      alDeleteBuffers(1, &b);
    }
  // The teardown order matters: a context is released before it is destroyed, and destroyed before
  // its device is closed. Clearing g_current makes the next MakeCurrent of another device set its
  // context again, even if its Native lands at the same address.
  alcMakeContextCurrent(nullptr);
  g_current = nullptr;
  alcDestroyContext(native_->context);
  alcCloseDevice(native_->device);
}

std::unique_ptr<SoundDevice> SoundDevice::Silent(std::string contentDir) {
  return std::unique_ptr<SoundDevice>(new SoundDevice(std::move(contentDir), Kind::Silent));
}

namespace {
// Settings every context gets: the roll-off the game expects, and no library Doppler (each
// source's shift goes into its own pitch, since the library's factor is global).
void ConfigureContext() {
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  alDopplerFactor(0.0f);
}
}  // namespace

std::unique_ptr<SoundDevice> SoundDevice::OpenSpeakers(std::string contentDir) {
  ALCdevice* device = alcOpenDevice(nullptr);
  ALCcontext* context = device ? alcCreateContext(device, nullptr) : nullptr;
  // Covers both failures, no device and no context; a device that did open is closed before
  // falling back to silence.
  if (!context) {
    if (device) alcCloseDevice(device);
    if (!g_saidSilent) Warn("no sound device could be opened: the game runs silent");
    g_saidSilent = true;
    return Silent(std::move(contentDir));
  }
  auto sound = std::unique_ptr<SoundDevice>(new SoundDevice(std::move(contentDir), Kind::Speakers));
  sound->native_ = std::make_unique<Native>();
  sound->native_->device = device;
  sound->native_->context = context;
  sound->MakeCurrent();
  ConfigureContext();
  return sound;
}

std::unique_ptr<SoundDevice> SoundDevice::OpenLoopback(std::string contentDir, std::string& error) {
#if !BEASTWAY_SOUND_LOOPBACK
  (void)contentDir;
  error = "the sound library cannot render on demand (no loopback device)";
  return nullptr;
#else
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    error = "the sound library cannot render on demand (no loopback device)";
    return nullptr;
  }
  ALCdevice* device = alcLoopbackOpenDeviceSOFT(nullptr);
  if (!device) {
    error = "the loopback sound device could not be opened";
    return nullptr;
  }
  // Mix in floats and convert ourselves: no dither or limiter of the library's integer output.
  bool floatMix =
      alcIsRenderFormatSupportedSOFT(device, kMixRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) == ALC_TRUE;
  // Pairs of key and value, ended by a 0. HRTF filtering is turned off, so the mix stays plain
  // stereo.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               floatMix ? ALC_FLOAT_SOFT : ALC_SHORT_SOFT,
                               ALC_FREQUENCY,
                               kMixRate,
                               ALC_HRTF_SOFT,
                               ALC_FALSE,
                               ALC_OUTPUT_LIMITER_SOFT,
                               ALC_FALSE,
                               0};
  ALCcontext* context = alcCreateContext(device, attributes);
  if (!context) {
    alcCloseDevice(device);
    error = "the loopback sound device refused 16-bit stereo at 44.1 kHz";
    return nullptr;
  }
  auto sound = std::unique_ptr<SoundDevice>(new SoundDevice(std::move(contentDir), Kind::Loopback));
  sound->native_ = std::make_unique<Native>();
  sound->native_->device = device;
  sound->native_->context = context;
  sound->native_->floatMix = floatMix;
  sound->MakeCurrent();
  ConfigureContext();
  // Room for a long frame without allocating in the loop.
  sound->frame_.reserve(kMixRate / 4 * kMixChannels);
  sound->mix_.reserve(kMixRate / 4 * kMixChannels);
  return sound;
#endif
}

bool SoundDevice::sounding() const {
  return native_ != nullptr;
}

void SoundDevice::MakeCurrent() const {
  // g_current holds the Native of the device last made current, so repeated calls for one device
  // skip the library's context switch.
  if (native_ && g_current != native_.get()) {
    alcMakeContextCurrent(native_->context);
    g_current = native_.get();
  }
}

const SoundClip* SoundDevice::Clip(std::string_view name) {
  // A failed name is stored as nullptr and found here too, so it is neither read nor warned about
  // again. Clips are not dropped before the device is destroyed, so the returned pointer is good
  // until then.
  if (auto it = clips_.find(name); it != clips_.end()) return it->second.get();
  std::unique_ptr<SoundClip> clip;
  // Without '/' or '.' in it, a name cannot lead out of the sounds directory.
  if (!PlainName(name)) {
    Warn("sound clip '" + std::string(name) +
         "' is not a plain name (letters, digits, '_', '-'): it plays nothing");
  } else {
    PcmSound pcm;
    std::string error;
    std::string path = contentDir_ + "/sounds/" + std::string(name) + ".wav";
    if (ReadWav(path, pcm, error)) {
      clip = std::make_unique<SoundClip>(std::string(name), std::move(pcm));
    } else {
      Warn("sound clip '" + std::string(name) + "' plays nothing: " + error);
    }
  }
  // On a silent device the clip keeps buffer 0: its length and samples can be used, but StartVoice
  // ignores it.
  if (clip && native_) {
    MakeCurrent();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const PcmSound& p = clip->pcm();
    alBufferData(buffer, p.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, p.samples.data(),
                 static_cast<ALsizei>(p.samples.size() * sizeof(int16_t)), p.sampleRate);
    if (alGetError() == AL_NO_ERROR) clip->SetBuffer(buffer);
  }
  const SoundClip* result = clip.get();
  clips_.emplace(std::string(name), std::move(clip));
  return result;
}

uint32_t SoundDevice::OpenVoice() {
  if (!native_) return 0;
  MakeCurrent();
  // Clears an older error, so that the check below tells of alGenSources alone.
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) return 0;
  alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
  alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
  return source;
}

void SoundDevice::CloseVoice(uint32_t voice) {
  if (!voice || !native_) return;
  MakeCurrent();
  ALuint source = voice;
  alSourceStop(source);
  alDeleteSources(1, &source);
}

void SoundDevice::StartVoice(uint32_t voice, const SoundClip& clip, bool loop,
                             float offsetSeconds) {
  if (!voice || !native_ || !clip.buffer()) return;
  MakeCurrent();
  // The library refuses a new buffer on a source that is playing or paused, so the voice is
  // stopped first.
  alSourceStop(voice);
  alSourcei(voice, AL_BUFFER, static_cast<ALint>(clip.buffer()));
  alSourcei(voice, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  // The library rejects an offset past the end of the buffer. Set before the play call, it becomes
  // the starting point.
  alSourcef(voice, AL_SEC_OFFSET, std::clamp(offsetSeconds, 0.0f, clip.length()));
  alSourcePlay(voice);
}

void SoundDevice::StopVoice(uint32_t voice) {
  if (!voice || !native_) return;
  MakeCurrent();
  alSourceStop(voice);
}

void SoundDevice::SetVoice(uint32_t voice, const VoiceState& s) {
  if (!voice || !native_) return;
  MakeCurrent();
  ALfloat p[3];
  ToLibrary(s.position, p);
  alSourcei(voice, AL_SOURCE_RELATIVE, s.relative ? AL_TRUE : AL_FALSE);
  alSourcefv(voice, AL_POSITION, p);
  // The test is written so that NaN, which fails every comparison, gives 0 just as a negative gain
  // does; the pitch below works the same way.
  alSourcef(voice, AL_GAIN, s.gain >= 0 ? s.gain : 0.0f);
  alSourcef(voice, AL_PITCH, s.pitch >= 0 ? std::min(s.pitch, 255.0f) : 0.0f);
  alSourcef(voice, AL_REFERENCE_DISTANCE, std::max(s.minDistance, 0.0f));
  alSourcef(voice, AL_MAX_DISTANCE, std::max(s.maxDistance, 0.0f));
}

void SoundDevice::SetMuted(bool muted) {
  // Recorded before the early return, so muted() answers correctly on a silent device as well.
  muted_ = muted;
  if (!native_) return;
  MakeCurrent();
  // The listener's gain scales the whole mix, so the voices keep their own gains and their place
  // in the clip.
  alListenerf(AL_GAIN, muted ? 0.0f : 1.0f);
}

void SoundDevice::SetListener(Vec3 position, Vec3 forward, Vec3 up) {
  if (!native_) return;
  MakeCurrent();
  ALfloat p[3];
  ToLibrary(position, p);
  alListenerfv(AL_POSITION, p);
  ALfloat orientation[6];
  // The library takes the orientation as six floats, forward first and then up.
  ToLibrary(forward, orientation);
  ToLibrary(up, orientation + 3);
  alListenerfv(AL_ORIENTATION, orientation);
}

bool SoundDevice::WriteTo(const std::string& wavPath) {
  return out_.Open(wavPath, kMixRate, kMixChannels);
}

void SoundDevice::EndFrame(double seconds) {
  // Speakers are fed by the library itself; just a loopback has to be asked for its sound.
  if (kind_ != Kind::Loopback || seconds <= 0) return;
  owed_ += seconds * kMixRate;
  // Whole samples are rendered and the rest is carried over. At 1/144 s a frame owes 306.25
  // samples: three frames render 306 and the fourth 307. The small term keeps a sum such as
  // 734.9999999 from being cut to 734; owed_ may then go a hair below zero, which the next frame
  // evens out.
  auto samples = static_cast<int64_t>(std::floor(owed_ + 1e-6));
  owed_ -= static_cast<double>(samples);
#if BEASTWAY_SOUND_LOOPBACK
  MakeCurrent();
  // The library counts one sample per channel pair, while the vectors hold single values: 735
  // samples take 1470 entries.
  const size_t n = static_cast<size_t>(samples) * kMixChannels;
  frame_.resize(n);
  if (native_->floatMix) {
    mix_.resize(n);
    alcRenderSamplesSOFT(native_->device, mix_.data(), static_cast<ALCsizei>(samples));
    for (size_t i = 0; i < n; ++i) {
      // Sums of loud voices can pass 1.0, and clamping first keeps them from wrapping in 16 bits:
      // 1.5 gives 32767 and -1.5 gives -32767.
      float v = std::clamp(mix_[i], -1.0f, 1.0f) * 32767.0f;
      frame_[i] = static_cast<int16_t>(std::lrint(v));
    }
  } else {
    alcRenderSamplesSOFT(native_->device, frame_.data(), static_cast<ALCsizei>(samples));
  }
  out_.Write(frame_.data(), samples);
  rendered_ += samples;
#endif
}

}  // namespace bw
