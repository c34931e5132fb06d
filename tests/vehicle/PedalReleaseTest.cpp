// Press and release each pedal and the handbrake on a garage car standing on the ground, one car
// of each drive type, and watch what the car does afterwards: a released pedal or handbrake leaves
// nothing behind (no reverse torque on the undriven pair, no brake that stays on).
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <tuple>

#include "garage/CarSelector.h"
#include "platform/physics/RigidBody.h"
#include "support/TestTable.h"
#include "vehicle/CarController.h"
#include "vehicle/support/CarTestKit.h"

namespace bw {
namespace {

using cartest::CarGame;

struct DrivenCar {
  int32_t position;  // in the garage
  const char* name;
  const char* drive;
};
constexpr DrivenCar kCars[] = {{0, "Bison", "RearWheelDrive"},
                               {2, "Heron", "FrontWheelDrive"},
                               {1, "Moose", "FourWheelDrive"}};

// One garage car on the flat test ground, driven through the pedals and the handbrake key.
class Driver {
 public:
  explicit Driver(const DrivenCar& car) {
    game_ = std::make_unique<CarGame>(cartest::FlatContent());
    CarSelector::CarSelectorNumber = car.position;
    if (!game_->Start()) throw std::runtime_error("the flat ground does not load");
    game_->Frames(5);  // enabled, registered with the pedals, settled on its springs
    object_ = &game_->Object(car.name);
    body_ = object_->Find<RigidBody>();
  }

  void Hold(const char* pedal) { game_->game().PressWidget(pedal); }
  void Release(const char* pedal) { game_->game().ReleaseWidget(pedal); }
  void Handbrake(bool down) { game_->game().SetKey(Key::Space, down); }
  void Seconds(float s) { game_->Frames(static_cast<int>(s * 60 + 0.5f)); }
  // Runs frame by frame until `done` or `limit` seconds; false if it never happened.
  bool Until(const std::function<bool()>& done, float limit = 30) {
    for (int i = 0; i < limit * 60; ++i) {
      if (done()) return true;
      game_->Frames(1);
    }
    return done();
  }
  float Mph() const { return body_->velocity().Length() * kMetresPerSecondToMph; }
  // Signed: positive along the car's heading.
  float ForwardMph() const {
    return Dot(body_->velocity(), object_->transform().forward()) * kMetresPerSecondToMph;
  }
  float Along() const { return Dot(object_->transform().position(), Vec3::Forward()); }

 private:
  std::unique_ptr<CarGame> game_;
  SceneObject* object_ = nullptr;
  RigidBody* body_ = nullptr;
};

// The speed the car reaches in `seconds` of accelerator after standing `waited` seconds with
// nothing pressed (standing lets the traction control raise the torque it starts with).
float FreshStartMph(const DrivenCar& car, float seconds, float waited) {
  Driver d(car);
  d.Seconds(waited);
  d.Hold("Forward");
  d.Seconds(seconds);
  return d.ForwardMph();
}

constexpr float kDriveOffSeconds = 10;

struct Case {
  const char* name;
  std::function<void(const DrivenCar&)> run;
};

const Case kCases[] = {
    {"AcceleratorReleasedRollsOnAndSlows",
     [](const DrivenCar& car) {
       Driver d(car);
       d.Hold("Forward");
       d.Seconds(5);
       d.Release("Forward");
       const float released = d.ForwardMph();
       float fastest = released;
       for (int i = 0; i < 180; ++i) {
         d.Seconds(1.0f / 60);
         fastest = std::max(fastest, d.ForwardMph());
       }
       EXPECT_LE(fastest, released + 0.2f) << "nothing drives it after release";
       EXPECT_GT(d.ForwardMph(), 0.5f * released) << "it rolls on, no brake is left on";
     }},
    {"ReverseReleasedSlowsDown",
     [](const DrivenCar& car) {
       Driver d(car);
       d.Hold("Backward");
       d.Seconds(3);
       d.Release("Backward");
       const float released = -d.ForwardMph();
       ASSERT_GT(released, 5) << "reversing";
       float fastest = released;
       for (int i = 0; i < 600; ++i) {
         d.Seconds(1.0f / 60);
         fastest = std::max(fastest, -d.ForwardMph());
       }
       std::printf("%s reverse released at %.1f mph: %.1f mph at most, %.1f mph 10 s later\n",
                   car.name, released, fastest, -d.ForwardMph());
       EXPECT_LE(fastest, released + 0.5f) << "no reverse torque stays on any wheel";
     }},
    {"BrakeTappedAtRestThenAcceleratorDrivesOff",
     [](const DrivenCar& car) {
       const float fresh = FreshStartMph(car, kDriveOffSeconds, 10.0f / 60);
       Driver d(car);
       d.Hold("Backward");
       d.Seconds(10.0f / 60);
       d.Release("Backward");
       d.Hold("Forward");
       d.Seconds(kDriveOffSeconds);
       std::printf("%s after a brake tap at rest, 10 s of accelerator: %.1f mph (fresh %.1f)\n",
                   car.name, d.ForwardMph(), fresh);
       // The tap reversed it a little: it starts rolling backwards.
       EXPECT_NEAR(d.ForwardMph(), fresh, 2.0f);
     }},
    {"HandbrakeAtRestReleasedThenAcceleratorDrivesOff",
     [](const DrivenCar& car) {
       const float fresh = FreshStartMph(car, kDriveOffSeconds, 1);
       Driver d(car);
       d.Handbrake(true);
       d.Seconds(1);
       d.Handbrake(false);
       d.Hold("Forward");
       d.Seconds(kDriveOffSeconds);
       std::printf("%s after the handbrake at rest, 10 s of accelerator: %.1f mph (fresh %.1f)\n",
                   car.name, d.ForwardMph(), fresh);
       EXPECT_NEAR(d.ForwardMph(), fresh, 1.0f);
     }},
    {"HandbrakeStopsTheCarAndReleasedLetsItDriveOff",
     [](const DrivenCar& car) {
       const float fresh = FreshStartMph(car, kDriveOffSeconds, 0);
       Driver d(car);
       d.Hold("Forward");
       ASSERT_TRUE(d.Until([&] { return d.Mph() >= 30; }));
       d.Release("Forward");
       d.Handbrake(true);
       ASSERT_TRUE(d.Until([&] { return d.Mph() < 0.3f; })) << "the handbrake stops it";
       d.Seconds(0.5f);
       d.Handbrake(false);
       d.Hold("Forward");
       d.Seconds(kDriveOffSeconds);
       // It stood with the torque already raised: at least as fast as a fresh start.
       EXPECT_GE(d.ForwardMph(), fresh - 1.0f);
     }},
    {"BrakeReleasedAsItCrossesFiveMphLetsTheCarRollOn",
     [](const DrivenCar& car) {
       const float fresh = FreshStartMph(car, kDriveOffSeconds, 0);
       Driver d(car);
       d.Hold("Forward");
       ASSERT_TRUE(d.Until([&] { return d.Mph() >= 20; }));
       d.Release("Forward");
       d.Hold("Backward");
       // A frame of 1/60 s holds at most one physics step: the first frame at 5 mph or less is
       // the step that crossed it, braking.
       ASSERT_TRUE(d.Until([&] { return d.ForwardMph() <= 5; }));
       d.Release("Backward");
       const float released = d.ForwardMph();
       const float from = d.Along();
       d.Seconds(1);
       std::printf("%s brake released at %.2f mph: rolled %.2f m in 1 s\n", car.name, released,
                   d.Along() - from);
       EXPECT_GT(d.Along() - from, 0.5f * released / kMetresPerSecondToMph) << "brakes released";
       d.Hold("Forward");
       d.Seconds(kDriveOffSeconds);
       EXPECT_GE(d.ForwardMph(), fresh - 1.0f);
     }},
};

void PrintTo(const DrivenCar& car, std::ostream* os) {
  *os << car.name;
}
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class PedalRelease : public ::testing::TestWithParam<std::tuple<DrivenCar, Case>> {};

TEST_P(PedalRelease, OnTheGround) {
  const auto& [car, c] = GetParam();
  c.run(car);
}

BW_TEST_TABLE(EachDriveType, PedalRelease,
              ::testing::Combine(::testing::ValuesIn(kCars), ::testing::ValuesIn(kCases)),
              [](const ::testing::TestParamInfo<PedalRelease::ParamType>& info) {
                const DrivenCar& car = std::get<0>(info.param);
                return std::string(car.drive) + "_" + car.name + "_" + std::get<1>(info.param).name;
              });

}  // namespace
}  // namespace bw
