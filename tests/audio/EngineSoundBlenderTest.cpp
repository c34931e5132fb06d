#include <gtest/gtest.h>

#include <filesystem>

#include "audio/EngineSoundBlender.h"
#include "platform/app/Game.h"
#include "platform/audio/AudioRig.h"
#include "platform/audio/SpectrumProbe.h"
#include "platform/scene/ClassRegistry.h"
#include "support/TestGame.h"

namespace bw {

// A stand-in controller: revs and throttle as the test sets them.
class TestEngine final : public Component {
 public:
  // No field is described, so a scene file has no name by which to set revs or accel. Both stay 0
  // there, which gives the resting pitch.
  static void Describe(ClassBuilder<TestEngine>&) {}
  float Revs() const { return revs; }
  float AccelInput() const { return accel; }
  float revs = 0;
  float accel = 0;
};
BW_REGISTER_COMPONENT(TestEngine);

// Binds the blender template to TestEngine, whose Revs() and AccelInput() are its two inputs.
class TestCarAudio final : public EngineSoundBlender<TestEngine> {};
BW_REGISTER_COMPONENT(TestCarAudio);

namespace {

using Style = EngineAudioOptions;

// A car with its camera in one scene. The scene inside rig owns the three components; the pointers
// here are plain views and end with it.
struct Car {
  test::AudioRig rig;
  SoundListener* camera;
  TestEngine* engine;
  TestCarAudio* audio;

  explicit Car(Style style, bool sounding = false) : rig(BEASTWAY_SOURCE_CONTENT_DIR, sounding) {
    camera = &rig.scene->CreateObject("Camera").Add<SoundListener>();
    SceneObject& car = rig.scene->CreateObject("Car");
    engine = &car.Add<TestEngine>();
    audio = &car.Add<TestCarAudio>();
    // Style and clips go in before the first frame, because the sources are made when the scene
    // starts. Pitch, Doppler and roll-off fields are read again later, so tests change those after
    // construction.
    audio->engineSoundStyle = style;
    audio->lowAccelClip = "engine_sport_low_accel";
    audio->lowDecelClip = "engine_sport_low_decel";
    audio->highAccelClip = "engine_sport_high_accel";
    audio->highDecelClip = "engine_sport_high_decel";
    rig.Frame();  // scene start; the camera sits on the car
  }
  // Counts the live sources on the car's object, whoever added them. A destroyed component may
  // still be in the list, so it is skipped.
  int Sources() const {
    int n = 0;
    for (auto& c : audio->object().components())
      if (dynamic_cast<SoundSource*>(c.get()) && !c->destroyed()) ++n;
    return n;
  }
  // Sets the inputs before the frame runs, so the blend of that same frame already uses them.
  void Drive(float revs, float accel) {
    engine->revs = revs;
    engine->accel = accel;
    rig.Frame();
  }
};

struct Expect {
  float pitch, volume;
};
// The ASSERT leaves this helper only, not the calling test; it keeps the two checks below from
// reading through a null source.
void ExpectSource(const SoundSource* s, Expect e, const char* which) {
  ASSERT_TRUE(s) << which;
  EXPECT_NEAR(s->pitch, e.pitch, 1e-5) << which;
  EXPECT_NEAR(s->volume, e.volume, 1e-6) << which;
}

TEST(EngineSoundBlender, FourChannelFollowsTheWorkedTable) {
  struct Row {
    float revs, accel;
    Expect lowAccel, lowDecel, highAccel, highDecel;
  };
  const Row rows[] = {
      {0, 0, {1, 0}, {1, 1}, {0.25f, 0}, {0.25f, 0}},
      {0, 0.5f, {1, 0.75f}, {1, 0.75f}, {0.25f, 0}, {0.25f, 0}},
      {0, 1, {1, 1}, {1, 0}, {0.25f, 0}, {0.25f, 0}},
      {0.5f, 0, {3.5f, 0}, {3.5f, 0.75f}, {0.875f, 0}, {0.875f, 0.75f}},
      {0.5f, 0.5f, {3.5f, 9 / 16.f}, {3.5f, 9 / 16.f}, {0.875f, 9 / 16.f}, {0.875f, 9 / 16.f}},
      {0.5f, 1, {3.5f, 0.75f}, {3.5f, 0}, {0.875f, 0.75f}, {0.875f, 0}},
      {1, 0, {6, 0}, {6, 0}, {1.5f, 0}, {1.5f, 1}},
      {1, 0.5f, {6, 0}, {6, 0}, {1.5f, 0.75f}, {1.5f, 0.75f}},
      {1, 1, {6, 0}, {6, 0}, {1.5f, 1}, {1.5f, 0}},
      {0.2f, 1, {2, 1}, {2, 0}, {0.5f, 0}, {0.5f, 0}},    // the low pair alone up to 0.2
      {0.8f, 0, {5, 0}, {5, 0}, {1.25f, 0}, {1.25f, 1}},  // the high pair alone from 0.8
      {1.4f, 1, {6, 0}, {6, 0}, {1.5f, 1}, {1.5f, 0}},    // no more than lowPitchMax
      {0, -1, {1, 1}, {1, 0}, {0.25f, 0}, {0.25f, 0}},    // the throttle's size counts
  };
  Car car(Style::FourChannel);
  // One car runs through the whole table, so a row also shows that nothing is left over from the
  // row before.
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "revs " << r.revs << " throttle " << r.accel);
    car.Drive(r.revs, r.accel);
    ExpectSource(car.audio->lowAccel(), r.lowAccel, "low accel");
    ExpectSource(car.audio->lowDecel(), r.lowDecel, "low decel");
    ExpectSource(car.audio->highAccel(), r.highAccel, "high accel");
    ExpectSource(car.audio->highDecel(), r.highDecel, "high decel");
  }
  EXPECT_EQ(car.Sources(), 4);
}

// The one source is the high accel loop, with the same quarter pitch as in the four-channel blend
// (revs 0.5: 3.5 * 0.25 = 0.875). Throttle is varied to show that it changes nothing here.
TEST(EngineSoundBlender, SimplePlaysOneRecordingAtFullVolume) {
  Car car(Style::Simple);
  for (auto [revs, pitch] : {std::pair{0.0f, 0.25f}, {0.5f, 0.875f}, {1.0f, 1.5f}}) {
    for (float accel : {0.0f, 0.5f, 1.0f}) {
      car.Drive(revs, accel);
      ExpectSource(car.audio->highAccel(), {pitch, 1}, "high accel");
    }
  }
  EXPECT_EQ(car.Sources(), 1);
  EXPECT_EQ(car.audio->lowAccel(), nullptr);
  EXPECT_EQ(car.audio->highAccel()->clip, "engine_sport_high_accel");
}

TEST(EngineSoundBlender, PitchMultipliersScaleBothPairs) {
  Car car(Style::FourChannel);
  car.audio->pitchMultiplier = 2;
  car.audio->lowPitchMin = 0.5f;
  car.audio->lowPitchMax = 4;
  car.audio->highPitchMultiplier = 0.5f;
  // Low pitch at half revs is 0.5 + 0.5 * (4 - 0.5) = 2.25, then doubled to 4.5. The high pair
  // takes a further 0.5 and ends at 2.25. Volumes do not depend on the multipliers.
  car.Drive(0.5f, 1);
  ExpectSource(car.audio->lowAccel(), {2.25f * 2, 0.75f}, "low accel");
  ExpectSource(car.audio->highAccel(), {2.25f * 0.5f * 2, 0.75f}, "high accel");
}

TEST(EngineSoundBlender, SourcesAreMadeAsTheStartSays) {
  Car car(Style::FourChannel);
  const auto& components = car.audio->object().components();
  ASSERT_EQ(components.size(), 6u);  // engine, blender, then the four sources in start order
  const char* order[] = {"engine_sport_high_accel", "engine_sport_low_accel",
                         "engine_sport_low_decel", "engine_sport_high_decel"};
  float times[4];
  for (int i = 0; i < 4; ++i) {
    // Indexes 0 and 1 hold the engine and the blender, so the sources start at 2.
    auto* s = dynamic_cast<SoundSource*>(components[2 + i].get());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->clip, order[i]);
    EXPECT_TRUE(s->loop);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->minDistance, 5);
    EXPECT_EQ(s->maxDistance, 500);
    EXPECT_GE(s->time, 0);
    EXPECT_LE(s->time, s->clipLength());
    times[i] = s->time;
  }
  // Fails only when all four times agree; a chance match between two or three of them passes.
  EXPECT_FALSE(times[0] == times[1] && times[1] == times[2] && times[2] == times[3])
      << "each source starts at a random time";
}

TEST(EngineSoundBlender, DopplerLevelOnlyWhileUseDoppler) {
  for (bool use : {true, false}) {
    for (Style style : {Style::FourChannel, Style::Simple}) {
      Car car(style);
      car.audio->dopplerLevel = 0.7f;
      car.audio->useDoppler = use;
      car.Drive(0.5f, 0.5f);
      // In the Simple style three of these are null, hence the check in the loop.
      for (SoundSource* s : {car.audio->lowAccel(), car.audio->lowDecel(), car.audio->highAccel(),
                             car.audio->highDecel()})
        if (s) {
          EXPECT_EQ(s->dopplerLevel, use ? 0.7f : 0.0f);
        }
    }
  }
}

// The sources exist only within the roll-off radius; at exactly R the state stays as it was.
TEST(EngineSoundBlender, SourcesComeAndGoAtTheRolloffRadius) {
  Car car(Style::FourChannel);
  car.audio->maxRolloffDistance = 100;
  Transform& camera = car.camera->transform();
  // The rule has a dead band of one point: sound stops above R and starts below R, so exactly R
  // changes nothing either way.
  camera.SetPosition({100, 0, 0});  // a sounding car at exactly R keeps sounding
  car.Drive(0.5f, 0.5f);
  EXPECT_TRUE(car.audio->soundStarted());
  EXPECT_EQ(car.Sources(), 4);

  // Beyond R: every source on the car goes, a stranger's too.
  Ref<SoundSource> horn(&car.audio->object().Add<SoundSource>());
  SoundSource* before = car.audio->highAccel();
  camera.SetPosition({100.01f, 0, 0});
  car.Drive(0.5f, 0.5f);
  EXPECT_FALSE(car.audio->soundStarted());
  EXPECT_EQ(car.Sources(), 0);
  EXPECT_FALSE(horn);
  EXPECT_EQ(car.audio->highAccel(), nullptr);

  // The offset is now along y, so height counts towards the distance as well.
  camera.SetPosition({0, 100, 0});  // a silent car at exactly R stays silent
  car.Drive(0.5f, 0.5f);
  EXPECT_FALSE(car.audio->soundStarted());
  EXPECT_EQ(car.Sources(), 0);

  camera.SetPosition({0, 99.99f, 0});  // inside: fresh sources, blended in the same frame
  car.Drive(1, 1);
  EXPECT_TRUE(car.audio->soundStarted());
  EXPECT_EQ(car.Sources(), 4);
  EXPECT_NE(car.audio->highAccel(), before);
  ExpectSource(car.audio->highAccel(), {1.5f, 1}, "high accel");
  // The new sources take the radius set above; those made at the scene start had 500.
  EXPECT_EQ(car.audio->highAccel()->maxDistance, 100);
}

TEST(EngineSoundBlender, ACarWithoutItsControllerIdlesAndASceneWithoutCameraIsSilent) {
  Car car(Style::FourChannel);
  car.rig.scene->Destroy(*car.engine);
  car.rig.scene->Destroy(car.camera->object());
  car.Drive(1, 1);  // sounding already: keeps its last blend
  EXPECT_TRUE(car.audio->soundStarted());

  Car idle(Style::FourChannel);
  idle.rig.scene->Destroy(*idle.engine);
  // Moving out past the default radius of 500 stops the sound, so that coming back makes new
  // sources with no controller to ask.
  idle.camera->transform().SetPosition({1000, 0, 0});
  idle.rig.Frame();
  idle.camera->transform().SetPosition({0, 0, 0});
  idle.rig.Frame();  // starts afresh without a controller: revs and throttle read as 0
  ExpectSource(idle.audio->lowDecel(), {1, 1}, "low decel");
}

// Through the mix: a Simple engine at full revs sounds 1.5 / 0.25 = 6 times higher than at rest.
TEST(EngineSoundBlender, RenderedPitchRatioOfASimpleEngineIsSix) {
  auto dominant = [](float revs, const std::string& wav) {
    Car car(Style::Simple, /*sounding=*/true);
    EXPECT_TRUE(car.rig.device->WriteTo(wav));
    car.engine->revs = revs;
    car.rig.Run(120);
    car.rig.scene.reset();
    car.rig.device.reset();  // closes the file
    PcmSound pcm;
    std::string error;
    EXPECT_TRUE(ReadWav(wav, pcm, error)) << error;
    EXPECT_EQ(pcm.frames(), 120 * 735);
    // Skip the first frame, in which the source ramps in.
    std::vector<int16_t> settled(pcm.samples.begin() + 2 * 735, pcm.samples.end());
    std::vector<float> left = test::LeftChannel(settled);
    return test::DominantFrequency(left, SoundDevice::kMixRate);
  };
  test::TempDir dir;
  const std::string wav = dir.File("engine_pitch.wav");
  double low = dominant(0, wav), high = dominant(1, wav);
  RecordProperty("rest_hz", std::to_string(low));
  RecordProperty("full_revs_hz", std::to_string(high));
  // Comparing the two renders cancels out the clip's own frequency. The 3 % margin accepts ratios
  // from 5.82 to 6.18.
  EXPECT_NEAR(high / low, 6.0, 6.0 * 0.03) << low << " Hz at rest, " << high << " Hz at full revs";
}

// A scene file sets the blender by its field names; the frame loop mixes one frame per frame.
TEST(EngineSoundBlender, RunsFromASceneFileThroughTheFrameLoop) {
  const std::string content = BEASTWAY_TEST_DATA "/audio/content";
  SceneList list;
  std::string error;
  ASSERT_TRUE(list.Load(content, error)) << error;
  Game game(content, list, ProgressStore::InMemory());
  auto sound = SoundDevice::OpenLoopback(content, error);
  ASSERT_TRUE(sound) << error;
  // Taken before the move below, which hands over ownership but leaves the device where it is.
  SoundDevice& device = *sound;
  game.SetSound(std::move(sound));
  ASSERT_TRUE(game.StartScene(list.IndexOf("Engine")));
  std::vector<int16_t> mix;
  for (int f = 0; f < 60; ++f) {
    game.RunFrame();
    // Each frame's mix is copied out at once, because lastFrame() gives just the latest one.
    mix.insert(mix.end(), device.lastFrame().begin(), device.lastFrame().end());
  }
  EXPECT_EQ(device.framesRendered(), 60 * 735);
  auto* audio = game.scene()->FindFirst<TestCarAudio>();
  ASSERT_TRUE(audio);
  EXPECT_EQ(audio->engineSoundStyle, Style::Simple);
  EXPECT_FALSE(audio->useDoppler);
  ASSERT_TRUE(audio->highAccel());
  EXPECT_EQ(audio->highAccel()->maxDistance, 50);
  // The 441 Hz clip at the resting pitch of 0.25.
  EXPECT_NEAR(test::DominantFrequency(test::LeftChannel(mix), SoundDevice::kMixRate), 110.25, 1.0);
}

}  // namespace
}  // namespace bw
