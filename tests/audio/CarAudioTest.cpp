#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>

#include "audio/CarAudio.h"
#include "platform/scene/ClassRegistry.h"
#include "vehicle/support/CarTestKit.h"

namespace bw {

// Holds the car's pedal down each physics step, as its input component would.
class TestDriver final : public Component {
 public:
  static void Describe(ClassBuilder<TestDriver>&) {}
  void OnPhysicsStep() override { object().Find<BisonCarController>()->Move(0, throttle, 0, 0); }
  float throttle = 1;
};
BW_REGISTER_COMPONENT(TestDriver);

namespace {

// Each sound class is registered under its own name and reads its own controller class.
template <class Audio, class Controller>
void ExpectSoundClass(const char* name) {
  static_assert(std::is_base_of_v<EngineSoundBlender<Controller>, Audio>);
  const ClassInfo* info = ClassRegistry::Get().Find(name);
  ASSERT_TRUE(info) << name;
  std::unique_ptr<Component> made = info->create();
  EXPECT_TRUE(dynamic_cast<Audio*>(made.get())) << name;
  for (const char* field :
       {"engineSoundStyle", "lowAccelClip", "lowDecelClip", "highAccelClip", "highDecelClip",
        "pitchMultiplier", "lowPitchMin", "lowPitchMax", "highPitchMultiplier",
        "maxRolloffDistance", "dopplerLevel", "useDoppler"})
    EXPECT_TRUE(info->FindField(field)) << name << "." << field;
}

TEST(CarAudio, EverySoundClassReadsItsOwnCarsController) {
#define BW_EXPECT_SOUND(name, Controller, Input, Sound, ...) \
  ExpectSoundClass<Sound, Controller>(#Sound);
  BW_CAR_ROSTER(BW_EXPECT_SOUND)
#undef BW_EXPECT_SOUND
}

// A real car: the blend follows the revs and throttle its controller works out as it drives.
TEST(CarAudio, FollowsTheRevsAndThrottleOfARealCar) {
  Json car = cartest::BareCar("TestCar", "BisonCarController",
                              {{"m_FullTorqueOverAllWheels", 2500},
                               {"m_CarDriveType", "FourWheelDrive"},
                               {"m_Topspeed", 150}});
  car["components"].push_back({{"class", "TestDriver"}});
  car["components"].push_back({{"class", "BisonCarAudio"},
                               {"lowAccelClip", "engine_muscle_low_accel"},
                               {"lowDecelClip", "engine_muscle_low_decel"},
                               {"highAccelClip", "engine_muscle_high_accel"},
                               {"highDecelClip", "engine_muscle_high_decel"}});
  Json camera = {{"name", "Camera"},
                 {"position", {0, 2, -6}},
                 {"components", Json::array({{{"class", "SoundListener"}}})}};
  cartest::CarGame g({{"Test", cartest::GroundScene({car, camera})}});
  ASSERT_TRUE(g.Start());
  g.Frames(1);
  auto& controller = g.Get<BisonCarController>("TestCar");
  auto& audio = g.Get<BisonCarAudio>("TestCar");
  auto& driver = g.Get<TestDriver>("TestCar");
  float highestRevs = 0;
  for (int frame = 0; frame < 180; ++frame) {
    driver.throttle = frame < 120 ? 1.0f : 0.0f;
    g.Frames(1);
    ASSERT_TRUE(audio.soundStarted());
    const float revs = controller.Revs();
    // The base pitch runs from 1 at rest to 6 at full revs; the high pair plays a quarter of it.
    const float pitch = std::min(6.0f, 1 + 5 * revs);
    ASSERT_NEAR(audio.lowAccel()->pitch, pitch, 1e-5) << "frame " << frame;
    ASSERT_NEAR(audio.highAccel()->pitch, pitch * 0.25f, 1e-5) << "frame " << frame;
    // On the throttle only the accel pair sounds, off it only the decel pair; each pair crosses
    // from its low to its high recording as the revs go from 0.2 to 0.8.
    const float accel = controller.AccelInput();
    ASSERT_TRUE(accel == 0 || accel == 1) << accel;
    const float h = std::clamp((revs - 0.2f) / 0.6f, 0.0f, 1.0f);
    const float low = 1 - h * h, high = 1 - (1 - h) * (1 - h);
    ASSERT_NEAR(audio.lowAccel()->volume, accel * low, 1e-5) << "frame " << frame;
    ASSERT_NEAR(audio.highAccel()->volume, accel * high, 1e-5) << "frame " << frame;
    ASSERT_NEAR(audio.lowDecel()->volume, (1 - accel) * low, 1e-5) << "frame " << frame;
    ASSERT_NEAR(audio.highDecel()->volume, (1 - accel) * high, 1e-5) << "frame " << frame;
    highestRevs = std::max(highestRevs, revs);
  }
  EXPECT_GT(highestRevs, 0.3f);  // the engine did rev up
  EXPECT_EQ(controller.AccelInput(), 0);
  EXPECT_EQ(audio.lowAccel()->volume, 0);  // off the throttle only the decel pair sounds
  EXPECT_EQ(audio.highAccel()->volume, 0);
}

}  // namespace
}  // namespace bw
