#include <gtest/gtest.h>

#include "platform/audio/AudioRig.h"
#include "platform/audio/Doppler.h"
#include "platform/audio/SoundListener.h"
#include "platform/audio/SoundSource.h"
#include "platform/audio/SpectrumProbe.h"
#include "platform/render/Camera.h"

namespace bw {
namespace {

using test::AudioRig;

const std::string kSoundContent = BEASTWAY_TEST_DATA "/audio/content";
constexpr double kRate = SoundDevice::kMixRate;

// The rig is declared first because the listener is created in its scene, which owns it; the
// pointer is good only as long as the rig. Tests that compare cases build a new Stage for each, so
// no earlier source is left in the mix.
struct Stage {
  AudioRig rig;
  SoundListener* listener;
  explicit Stage(bool sounding = true) : rig(kSoundContent, sounding) {
    listener = &rig.scene->CreateObject("Ear").Add<SoundListener>();
  }
  // Returns a looping source that has not been started. Doppler is off so that pitch and distance
  // can be measured alone, and with the default minimum of 5 a tone 2 m away plays at full level.
  SoundSource& Tone(Vec3 at, float pitch = 1, float minDistance = 5, float maxDistance = 500) {
    SceneObject& o = rig.scene->CreateObject("Speaker");
    o.transform().SetPosition(at);
    SoundSource& s = o.Add<SoundSource>();
    s.clip = "tone441";
    s.loop = true;
    s.pitch = pitch;
    s.minDistance = minDistance;
    s.maxDistance = maxDistance;
    s.dopplerLevel = 0;
    return s;
  }
};

TEST(SoundSource, PlaysItsClipAtItsPitch) {
  for (float pitch : {1.0f, 2.0f, 0.5f}) {
    Stage stage;
    stage.Tone({0, 0, 2}, pitch).Play();
    std::vector<float> left = test::LeftChannel(stage.rig.Run(60));
    // The tolerance is half a percent of the expected pitch, for example 882 Hz give or take 4.4
    // at pitch 2.
    EXPECT_NEAR(test::DominantFrequency(left, kRate), 441.0 * pitch, 441.0 * pitch * 0.005)
        << "pitch " << pitch;
  }
}

TEST(SoundSource, NothingSoundsBeforePlayOrAfterStop) {
  Stage stage;
  SoundSource& s = stage.Tone({0, 0, 2});
  EXPECT_EQ(test::Rms(test::LeftChannel(stage.rig.Run(10))), 0.0);
  s.Play();
  EXPECT_GT(test::Rms(test::LeftChannel(stage.rig.Run(10))), 0.1);
  s.Stop();
  // Exactly zero, not just quiet: a Stop made between frames leaves no tail in the next one.
  EXPECT_EQ(test::Rms(test::LeftChannel(stage.rig.Run(10))), 0.0);
}

// Inverse distance, clamped between the minimum and the maximum distance.
TEST(SoundSource, RollsOffWithDistanceBetweenMinimumAndMaximum) {
  auto loudness = [](float distance) {
    Stage stage;
    stage.Tone({0, 0, distance}, 1, 5, 100).Play();
    return test::Rms(test::LeftChannel(stage.rig.Run(30)));
  };
  // One metre is inside the minimum distance, so this is the unattenuated level. Dividing by it
  // cancels the clip's own amplitude, and the check below keeps a silent reference from being the
  // divisor.
  const double full = loudness(1);
  ASSERT_GT(full, 0.05);
  struct Case {
    float distance;
    double gain;
  };
  // The gain is 5 / clamp(distance, 5, 100): 40 m gives 5 / 40 = 0.125, while 400 m is held at 100
  // and gives 0.05.
  for (Case c : {Case{5, 1.0}, Case{10, 0.5}, Case{40, 0.125}, Case{100, 0.05}, Case{400, 0.05}})
    EXPECT_NEAR(loudness(c.distance) / full, c.gain, c.gain * 0.03) << "at " << c.distance << " m";
}

// The listener's own pose decides left and right: a source to its right is louder on the right.
TEST(SoundSource, PansByTheListenersOrientation) {
  for (float yaw : {0.0f, 180.0f}) {
    Stage stage;
    // Half a turn about the vertical axis puts the unmoved source at +x on the ear's left, so the
    // louder channel must swap.
    stage.listener->transform().SetRotation(Quat::FromEuler({0, yaw, 0}));
    stage.Tone({10, 0, 0}).Play();
    std::vector<int16_t> mix = stage.rig.Run(20);
    double left = 0, right = 0;
    for (size_t i = 0; i < mix.size(); i += 2) {
      left += std::abs(mix[i]);
      right += std::abs(mix[i + 1]);
    }
    if (yaw == 0)
      EXPECT_GT(right, 2 * left);
    else
      EXPECT_GT(left, 2 * right);
  }
}

// A source to the side is heard on that side; a centred one at the same place sits in the middle at
// the same loudness, however the listener turns (the player's own engine).
TEST(SoundSource, ASideSourcePansAndACentredOneStaysInTheMiddle) {
  struct Case {
    float yaw;
    Vec3 at;
    bool centred;
    double sideShare;  // |L - R| / (L + R), at least (panned) or at most (centred)
  };
  const Case cases[] = {{0, {10, 0, 0}, false, 0.3},
                        {90, {0, 0, 10}, false, 0.3},
                        {0, {10, 0, 0}, true, 0.01},
                        {90, {0, 0, -10}, true, 0.01}};
  for (const Case& c : cases) {
    Stage stage;
    stage.listener->transform().SetRotation(Quat::FromEuler({0, c.yaw, 0}));
    SoundSource& tone = stage.Tone(c.at);
    tone.centred = c.centred;
    tone.Play();
    std::vector<int16_t> mix = stage.rig.Run(20);
    double left = 0, right = 0;
    for (size_t i = 0; i < mix.size(); i += 2) {
      left += std::abs(mix[i]);
      right += std::abs(mix[i + 1]);
    }
    ASSERT_GT(left + right, 0);
    const double share = std::abs(left - right) / (left + right);
    if (c.centred)
      EXPECT_LT(share, c.sideShare) << "yaw " << c.yaw;
    else
      EXPECT_GT(share, c.sideShare) << "yaw " << c.yaw;
  }
}

// The centred voice keeps its real distance: 10 m away it is half as loud as at 5 m.
TEST(SoundSource, ACentredSourceStillRollsOff) {
  auto loudness = [](Vec3 at) {
    Stage stage;
    SoundSource& tone = stage.Tone(at);
    tone.centred = true;
    tone.Play();
    return test::Rms(test::LeftChannel(stage.rig.Run(30)));
  };
  const double near = loudness({5, 0, 0}), far = loudness({0, 0, -10});
  ASSERT_GT(near, 0.01);
  EXPECT_NEAR(far / near, 0.5, 0.02);
}

// Each source's shift comes from its own and the listener's velocity along the line between them.
TEST(SoundSource, DopplerShiftFollowsTheMotionOfSourceAndListener) {
  const float v = kSpeedOfSound / 10;  // m/s
  struct Case {
    const char* what;
    Vec3 sourceVelocity, listenerVelocity;
    float level;
    double factor;
  };
  // With v a tenth of the speed of sound, a moving source divides the pitch by 1 - 0.1 when
  // approaching or 1 + 0.1 when receding, and an approaching listener multiplies it by 1 + 0.1.
  // Level 2 doubles the velocity's share, hence 1 / 0.8.
  const Case cases[] = {
      {"source approaching", {0, 0, -v}, {}, 1, 1 / 0.9},
      {"source receding", {0, 0, v}, {}, 1, 1 / 1.1},
      {"listener approaching", {}, {0, 0, v}, 1, 1.1},
      {"level 2 doubles the effect", {0, 0, -v}, {}, 2, 1 / 0.8},
      {"level 0: no shift", {0, 0, -v}, {}, 0, 1},
      {"moving across the line", {v, 0, 0}, {}, 1, 1},
  };
  for (const Case& c : cases) {
    Stage stage;
    // In the 60 steps of 1/60 s a crossing source goes from -v/2 to v/2, so its slight approach
    // and slight retreat balance.
    SoundSource& s = stage.Tone({-v / 2, 0, 200});  // a crossing passes straight ahead midway
    s.dopplerLevel = c.level;
    s.Play();
    SceneObject& source = s.object();
    std::vector<int16_t> mix;
    const float dt = 1.0f / 60;
    stage.rig.Frame();  // the first frame knows no velocity yet
    for (int f = 0; f < 60; ++f) {
      // Only positions are set, never a velocity, so the shift heard must come from the movement
      // between frames.
      source.transform().SetPosition(source.transform().position() + c.sourceVelocity * dt);
      stage.listener->transform().SetPosition(stage.listener->transform().position() +
                                              c.listenerVelocity * dt);
      stage.rig.Frame();
      mix.insert(mix.end(), stage.rig.device->lastFrame().begin(),
                 stage.rig.device->lastFrame().end());
    }
    EXPECT_NEAR(test::DominantFrequency(test::LeftChannel(mix), kRate) / 441.0, c.factor, 0.005)
        << c.what;
    // The formula is also checked on its own with the source straight ahead, where a much tighter
    // tolerance holds than for a frequency measured from samples.
    EXPECT_NEAR(DopplerPitch({0, 0, 200}, c.sourceVelocity, {}, c.listenerVelocity, c.level),
                c.factor, 1e-4)
        << c.what;
  }
}

TEST(SoundSource, KeepsItsPlayClockWithoutADevice) {
  Stage stage(/*sounding=*/false);
  SoundSource& s = stage.Tone({0, 0, 2});
  s.loop = false;
  const float length = s.clipLength();
  EXPECT_NEAR(length, 2000.0f / 22050, 1e-6);

  s.time = 0.05f;  // a start time is kept
  s.Play();
  stage.rig.Frame();
  EXPECT_NEAR(s.time, 0.05f + 1.0f / 60, 1e-5);
  EXPECT_TRUE(s.isPlaying());
  // The clip lasts about 0.0907 s. The clock stood at 0.0667 after one frame, and three more would
  // take it to 0.1167.
  stage.rig.Run(3);  // past the end of a one-shot: stopped and rewound
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.time, 0);

  s.loop = true;
  s.pitch = 2;
  s.Play();
  stage.rig.Run(10);  // loops wrap round
  EXPECT_TRUE(s.isPlaying());
  // Pitch 2 runs the clock at double speed: ten frames advance it 0.3333 s, which is three whole
  // loops and about 0.0612 s.
  EXPECT_NEAR(s.time, std::fmod(10 * 2.0f / 60, length), 1e-4);
  s.Play();  // playing already: starts over
  EXPECT_EQ(s.time, 0);
  s.Stop();
  EXPECT_FALSE(s.isPlaying());
  // A restart counts as another play but not as a stop, and neither does a one-shot running out.
  EXPECT_EQ(s.playCount(), 3);
  EXPECT_EQ(s.stopCount(), 1);
}

TEST(SoundSource, AMissingOrUnsafeClipPlaysNothingAndKeepsState) {
  for (const char* name : {"no_such_clip", "../scenes/Tone", ""}) {
    Stage stage;
    SoundSource& s = stage.Tone({0, 0, 2});
    s.clip = name;
    EXPECT_EQ(s.clipLength(), 0) << name;
    s.Play();
    std::vector<int16_t> mix = stage.rig.Run(5);
    // A clip length of zero does not end playback: the looping source still reports that it plays,
    // though it adds nothing to the mix.
    EXPECT_TRUE(s.isPlaying()) << name;
    EXPECT_EQ(test::Rms(test::LeftChannel(mix)), 0.0) << name;
  }
}

TEST(SoundSource, DestroyedOrDisabledSourcesFallSilent) {
  Stage stage;
  SoundSource& a = stage.Tone({0, 0, 2});
  SoundSource& b = stage.Tone({0, 0, 2});
  a.Play();
  b.Play();
  stage.rig.Run(2);
  // After this only b is queried, since its object is merely inactive and still exists.
  stage.rig.scene->Destroy(a);
  b.object().SetActive(false);
  stage.rig.Frame();  // the frame the change happens in may still carry the tail of a mix block
  EXPECT_EQ(test::Rms(test::LeftChannel(stage.rig.Run(5))), 0.0);
  EXPECT_FALSE(b.isPlaying());
}

// A scene without a listener hears from its main camera; a listener, where there is one, wins.
TEST(SoundListener, TheEarIsTheListenerElseTheMainCamera) {
  AudioRig rig(kSoundContent, /*sounding=*/false);
  Scene& scene = *rig.scene;
  EXPECT_EQ(SoundListener::Ear(scene), nullptr);
  // The spare camera is created first, so picking the first camera found would fail the check for
  // the main one.
  SceneObject& spare = scene.CreateObject("SpareCamera");
  spare.Add<Camera>().main = false;
  SceneObject& main = scene.CreateObject("MainCamera");
  main.Add<Camera>();
  rig.Frame();
  EXPECT_EQ(SoundListener::Ear(scene), &main.transform());
  main.SetActive(false);
  // With the main camera inactive, an active camera not marked main serves as the ear.
  EXPECT_EQ(SoundListener::Ear(scene), &spare.transform());
  SceneObject& ear = scene.CreateObject("Ear");
  ear.Add<SoundListener>();
  EXPECT_EQ(SoundListener::Ear(scene), &ear.transform());
  scene.Destroy(ear);
  scene.Destroy(spare);
  // The frame carries out the pending destruction. What remains is the inactive main camera, which
  // cannot be the ear.
  rig.Frame();
  EXPECT_EQ(SoundListener::Ear(scene), nullptr);
}

}  // namespace
}  // namespace bw
