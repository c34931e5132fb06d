// The engine sound of a car: looping recordings whose pitch follows the car's revs and whose
// volumes cross-fade by revs and throttle. `Simple` plays one recording at full volume;
// `FourChannel` blends low and high revs, each on and off throttle. The sources exist only while
// the listener (the main camera) is within the roll-off radius of the car.
//
// One implementation for the game's ten sound classes; each reads its own controller class, which
// needs `Revs()` and `AccelInput()`.
#pragma once

#include <string>

#include "audio/EngineBlend.h"
#include "platform/audio/SoundListener.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Random.h"
#include "platform/scene/Described.h"
#include "platform/scene/Scene.h"

namespace bw {

enum class EngineAudioOptions : int32_t { Simple = 0, FourChannel = 1 };

template <>
struct EnumNames<EngineAudioOptions> {
  static constexpr std::pair<const char*, int> values[] = {{"Simple", 0}, {"FourChannel", 1}};
};

template <class Controller>
class EngineSoundBlender : public Component {
 public:
  template <class T>
  static void Describe(ClassBuilder<T>& c) {
    c.Field("engineSoundStyle", &EngineSoundBlender::engineSoundStyle)
        .Field("lowAccelClip", &EngineSoundBlender::lowAccelClip)
        .Field("lowDecelClip", &EngineSoundBlender::lowDecelClip)
        .Field("highAccelClip", &EngineSoundBlender::highAccelClip)
        .Field("highDecelClip", &EngineSoundBlender::highDecelClip)
        .Field("pitchMultiplier", &EngineSoundBlender::pitchMultiplier)
        .Field("lowPitchMin", &EngineSoundBlender::lowPitchMin)
        .Field("lowPitchMax", &EngineSoundBlender::lowPitchMax)
        .Field("highPitchMultiplier", &EngineSoundBlender::highPitchMultiplier)
        .Field("maxRolloffDistance", &EngineSoundBlender::maxRolloffDistance)
        .Field("dopplerLevel", &EngineSoundBlender::dopplerLevel)
        .Field("useDoppler", &EngineSoundBlender::useDoppler)
        .Field("loudness", &EngineSoundBlender::loudness);
  }

  EngineAudioOptions engineSoundStyle = EngineAudioOptions::FourChannel;
  std::string lowAccelClip;   // low revs, under throttle
  std::string lowDecelClip;   // low revs, off throttle
  std::string highAccelClip;  // high revs, under throttle; the one clip of `Simple`
  std::string highDecelClip;  // high revs, off throttle
  float pitchMultiplier = 1;
  float lowPitchMin = 1;  // base pitch at zero revs
  float lowPitchMax = 6;  // base pitch at full revs, and its ceiling
  float highPitchMultiplier = 0.25f;
  float maxRolloffDistance = 500;  // the sources' maximum distance and the radius they exist in
  float dopplerLevel = 1;
  bool useDoppler = true;
  float loudness = 1;  // scales every blended volume: the opponents sit under the player's own

  // (1 - value) * from + value * to, not clamped.

  void OnFrame() override {
    const Transform* ear = SoundListener::Ear(scene());
    if (!ear) return;  // a scene without a main camera hears nothing
    const float d2 = (ear->position() - transform().position()).SqrLength();
    const float r2 = maxRolloffDistance * maxRolloffDistance;
    if (m_StartedSound && d2 > r2) StopSound();
    if (!m_StartedSound) {
      if (!(d2 < r2)) return;
      StartSound();
    }
    Blend();
  }

  // For tests and the development overlay.
  bool soundStarted() const { return m_StartedSound; }
  SoundSource* lowAccel() const { return m_LowAccel.get(); }
  SoundSource* lowDecel() const { return m_LowDecel.get(); }
  SoundSource* highAccel() const { return m_HighAccel.get(); }
  SoundSource* highDecel() const { return m_HighDecel.get(); }

 protected:
  // False: each loop starts at a point fixed by the object's name, drawing nothing from the run's
  // random numbers (the opponents', so their sound leaves the race's draws as they were).
  bool randomStart_ = true;

 private:
  float FixedStart(float length) const {
    uint32_t h = 2166136261u;
    for (char ch : object().name()) h = (h ^ static_cast<uint8_t>(ch)) * 16777619u;
    return length * static_cast<float>(h % 1000) / 1000.0f;
  }

  SoundSource* SetUpEngineAudioSource(const std::string& clip) {
    SoundSource& source = object().template Add<SoundSource>();
    source.clip = clip;
    source.group = SoundGroup::Engine;
    source.volume = 0;
    source.loop = true;
    Random* random = randomStart_ ? scene().services().random : nullptr;
    float start = random ? random->Range(0, source.clipLength()) : FixedStart(source.clipLength());
    source.time = start;
    source.Play();
    source.minDistance = 5;
    source.maxDistance = maxRolloffDistance;
    source.dopplerLevel = 0;
    // The player's own engine stays in the middle; the others are heard from where they are.
    source.centred = object().tag() == "Player";
    return &source;
  }

  void StartSound() {
    m_Car.Reset(object().template Find<Controller>());
    m_HighAccel.Reset(SetUpEngineAudioSource(highAccelClip));
    if (engineSoundStyle == EngineAudioOptions::FourChannel) {
      m_LowAccel.Reset(SetUpEngineAudioSource(lowAccelClip));
      m_LowDecel.Reset(SetUpEngineAudioSource(lowDecelClip));
      m_HighDecel.Reset(SetUpEngineAudioSource(highDecelClip));
    }
    m_StartedSound = true;
  }

  // Every source on the car object goes, not only the blender's own.
  void StopSound() {
    while (SoundSource* source = object().template Find<SoundSource>()) scene().Destroy(*source);
    m_StartedSound = false;
  }

  void Blend() {
    const Controller* car = m_Car.get();
    const float revs = car ? car->Revs() : 0.0f;
    const float accel = car ? car->AccelInput() : 0.0f;
    const float pitch = EngineBasePitch(lowPitchMin, lowPitchMax, revs);
    const float doppler = useDoppler ? dopplerLevel : 0.0f;
    // A style switched while sounding blends only the sources its start made.
    if (engineSoundStyle == EngineAudioOptions::FourChannel) {
      const EngineFades fades = EngineFadesFor(revs, accel);
      struct Channel {
        SoundSource* source;
        float pitch, volume;
      };
      const Channel channels[] = {
          {m_HighAccel.get(), pitch * highPitchMultiplier * pitchMultiplier, fades.highAccel},
          {m_LowAccel.get(), pitch * pitchMultiplier, fades.lowAccel},
          {m_HighDecel.get(), pitch * highPitchMultiplier * pitchMultiplier, fades.highDecel},
          {m_LowDecel.get(), pitch * pitchMultiplier, fades.lowDecel},
      };
      for (const Channel& ch : channels) {
        if (!ch.source) continue;
        ch.source->pitch = ch.pitch;
        ch.source->volume = ch.volume * loudness;
        ch.source->dopplerLevel = doppler;
      }
    } else if (SoundSource* high = m_HighAccel.get()) {
      high->pitch = pitch * pitchMultiplier * highPitchMultiplier;
      high->dopplerLevel = doppler;
      high->volume = loudness;
    }
  }

  Ref<SoundSource> m_LowAccel;
  Ref<SoundSource> m_LowDecel;
  Ref<SoundSource> m_HighAccel;
  Ref<SoundSource> m_HighDecel;
  bool m_StartedSound = false;
  Ref<Controller> m_Car;  // the car's controller, fetched each time the sound starts
};

}  // namespace bw
