// Whole cars on the real physics: each garage car, enabled by CarSelect and driven through the
// pedals, accelerates to its top speed and no further, brakes to a stop, reverses and turns.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "controls/CarUserControl.h"
#include "garage/CarSelector.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Widgets.h"
#include "vehicle/support/CarTestKit.h"

namespace bw {
namespace {

using cartest::CarGame;

// The garage cars, in garage order; each is the level's object of its name.
struct GarageCar {
  int32_t position;
  std::string name;
};
// Position p of the result is garage position p, so the index can go straight into
// CarSelectorNumber. The lookup is dereferenced unchecked, which holds because the garage
// positions run from zero without gaps.
std::vector<GarageCar> GarageCars() {
  std::vector<GarageCar> cars;
  for (int32_t position = 0; position < static_cast<int32_t>(kGarageCount); ++position)
    cars.push_back({position, std::string(CarAtGarage(position)->name)});
  return cars;
}

// Speed and top speed of whichever controller class the car carries.
struct Gauge {
  std::function<float()> mph;
  std::function<float()> top;
};
// Leaves the gauge untouched when the car has no such controller. The lambdas keep a bare pointer
// to the component, so a gauge must not outlive the CarGame it was read from.
template <class C>
bool TryGauge(SceneObject& car, Gauge& g) {
  C* c = car.Find<C>();
  if (!c) return false;
  g.mph = [c] { return c->CurrentSpeed(); };
  g.top = [c] { return c->MaxSpeed(); };
  return true;
}
Gauge GaugeOf(SceneObject& car) {
  Gauge g;
// Each roster row expands to one TryGauge call followed by ||, and the closing false completes the
// last one. The chain stops at the first controller class the car carries. If none matched, both
// functions would stay empty and calling them would throw.
#define BW_TRY_GAUGE(name, Controller, ...) TryGauge<Controller>(car, g) ||
  (void)(BW_CAR_ROSTER(BW_TRY_GAUGE) false);
#undef BW_TRY_GAUGE
  return g;
}

TEST(CarDriving, EveryGarageCarReachesItsTopSpeedBrakesAndReverses) {
  for (const GarageCar& gc : GarageCars()) {
    SCOPED_TRACE(gc.name);
    CarGame g(cartest::FlatContent());
    // The number is static and outlives each game, so it is set again for every car, before Start.
    CarSelector::CarSelectorNumber = gc.position;
    ASSERT_TRUE(g.Start());
    g.Frames(5);
    SceneObject& car = g.Object(gc.name);
    ASSERT_TRUE(car.IsActiveSelf());
    Gauge gauge = GaugeOf(car);
    RigidBody& body = *car.Find<RigidBody>();

    g.game().PressWidget("Forward");
    const float startX = car.transform().position().x;
    const float top = gauge.top();
    float zeroTo60 = -1, fastest = 0;
    int frames = 0;
    // Gives up after 90 simulated seconds at 60 frames a second. Coming within 0.5 mph counts as
    // arrival, since the last fraction may be approached only slowly.
    for (; frames < 60 * 90 && fastest < top - 0.5f; ++frames) {
      g.Frames(1);
      fastest = std::max(fastest, gauge.mph());
      // The frame has already run when the speed is read, hence the + 1: crossing 60 mph with
      // frames at 299 gives 300 / 60 = 5 s. The -1 marks a car that has not got there yet, so only
      // the first crossing is kept.
      if (zeroTo60 < 0 && gauge.mph() >= 60) zeroTo60 = (frames + 1) / 60.0f;
    }
    ASSERT_GE(fastest, top - 0.5f) << "after " << frames / 60.0f << " s";
    // Two more seconds with the pedal still down, so that an overshoot past the top speed shows up
    // in fastest.
    for (int i = 0; i < 120; ++i) {
      g.Frames(1);
      fastest = std::max(fastest, gauge.mph());
    }
    EXPECT_LE(fastest, top + 1.0f);
    EXPECT_LT(std::fabs(car.transform().position().x - startX), 1.0f) << "runs straight";
    const float upY = car.transform().up().y;
    EXPECT_GT(upY, 0.95f);
    std::printf("%-10s 0-60 mph %.2f s, top %.1f mph (held at most %.2f), reached in %.1f s\n",
                gc.name.c_str(), zeroTo60, top, fastest, frames / 60.0f);

    g.game().ReleaseWidget("Forward");
    g.game().PressWidget("Backward");
    int stopFrames = 0;
    for (; stopFrames < 60 * 30 && gauge.mph() > 0.5f; ++stopFrames) g.Frames(1);
    EXPECT_LE(gauge.mph(), 0.5f);
    // The pedal stays down after the stop, so these three seconds turn braking into reversing.
    g.Frames(180);
    const Vec3 v = body.velocity();
    // Projecting the velocity on the heading gives a signed speed in metres per second, so a car
    // still rolling forwards cannot pass for one that reverses.
    EXPECT_LT(Dot(v, car.transform().forward()), -1.0f) << "reversing";
    std::printf("%-10s stops from top speed in %.1f s, reverses at %.1f mph after 3 s\n",
                gc.name.c_str(), stopFrames / 60.0f, gauge.mph());
  }
}

TEST(CarDriving, EveryGarageCarTurnsAtFullLockAtSpeedWithoutRollingOver) {
  for (const GarageCar& gc : GarageCars())
    for (bool nearTop : {false, true}) {
      SCOPED_TRACE(testing::Message() << gc.name << (nearTop ? " near top speed" : " at 60 mph"));
      CarGame g(cartest::FlatContent());
      CarSelector::CarSelectorNumber = gc.position;
      ASSERT_TRUE(g.Start());
      g.Frames(5);
      SceneObject& car = g.Object(gc.name);
      Gauge gauge = GaugeOf(car);
      // A car with a top speed of 150 mph starts its turn at 142.5 mph.
      const float target = nearTop ? 0.95f * gauge.top() : 60.0f;
      g.game().PressWidget("Forward");
      for (int i = 0; i < 60 * 60 && gauge.mph() < target; ++i) g.Frames(1);
      ASSERT_GE(gauge.mph(), target);
      // Turn toward the middle of the ground, the accelerator still down.
      const char* steer = car.transform().position().x < 0 ? "SteerRight" : "SteerLeft";
      const float startHeading = car.transform().eulerAngles().y;
      g.game().PressWidget(steer);
      float lowestUp = 1, turned = 0;
      for (int i = 0; i < 180; ++i) {
        g.Frames(1);
        lowestUp = std::min(lowestUp, car.transform().up().y);
        float d = std::fabs(car.transform().eulerAngles().y - startHeading);
        // Headings wrap at 360, so the shorter way round counts: from 350 to 10 degrees d is 340
        // and the turn is 20. The largest value is kept because the difference shrinks again once
        // the car has turned past 180 degrees.
        turned = std::max(turned, std::min(d, 360 - d));
      }
      EXPECT_GT(lowestUp, 0.8f);
      EXPECT_GT(turned, 45);
      std::printf("%-10s full lock from %3.0f mph for 3 s: turned %3.0f deg, lowest up %.2f\n",
                  gc.name.c_str(), target, turned, lowestUp);
    }
}

TEST(CarDriving, TheBisonsNitroPickupRaisesItsTopSpeedTo160ForFiveSeconds) {
  CarGame g(cartest::FlatContent());
  ASSERT_TRUE(g.Start());
  SceneObject& nitro = g.Object("Nitro");
  // Far enough down the track for the car to be at top speed on arrival, which the check above 149
  // mph confirms.
  nitro.transform().SetPosition({-42, 1, 1500});
  nitro.SetActive(true);
  g.Frames(5);
  auto& car = g.Get<BisonCarController>("Bison");
  auto& input = g.Get<BisonCarUserController>("Bison");
  g.game().PressWidget("Forward");
  int frame = 0;
  for (; frame < 60 * 90 && !input.timerCount; ++frame) g.Frames(1);
  ASSERT_TRUE(input.timerCount) << "never reached the pickup";
  EXPECT_GT(car.CurrentSpeed(), 149) << "at top speed when it takes the pickup";
  float fastest = 0;
  int boosted = 0;
  // The cap of 600 frames is twice the expected length, so a boost that never ends fails the count
  // below instead of hanging.
  for (; input.timerCount && boosted < 600; ++boosted) {
    g.Frames(1);
    // Asked again after the frame, because the frame that ends the boost may already have put the
    // old top speed back.
    if (input.timerCount) {
      EXPECT_EQ(car.m_Topspeed, 160);
    }
    fastest = std::max(fastest, car.CurrentSpeed());
  }
  EXPECT_NEAR(boosted, 300, 1);
  EXPECT_GT(fastest, 158);
  EXPECT_LE(fastest, 161);
  EXPECT_EQ(car.m_Topspeed, 150);
  g.Frames(2);
  // Two frames are too short to coast down from about 160 mph, so this expects the speed to be cut
  // to the restored limit.
  EXPECT_LE(car.CurrentSpeed(), 151);
  std::printf("Bison nitro: %.1f mph at most during the boost\n", fastest);
}

TEST(CarDriving, ALevelStartBuiltFromTheShippedTemplatesDrivesTheChosenCar) {
  CarGame g(cartest::FlatContent());
  CarSelector::CarSelectorNumber = 3;  // the Gecko
  ASSERT_TRUE(g.Start(1));
  g.Frames(3);
  for (const GarageCar& gc : GarageCars())
    EXPECT_EQ(g.Object(gc.name).IsActiveSelf(), gc.position == 3) << gc.name;
  g.game().PressWidget("Forward");
  g.Frames(300);
  auto& gecko = g.Get<GeckoCarController>("Gecko");
  EXPECT_GT(gecko.CurrentSpeed(), 30);
  // The speed label reads the speed rounded to whole miles per hour, after a blank.
  const std::string text = g.Get<Label>("Gecko/CarSpeedText").text();
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text[0], ' ');
  // The search starts behind the blank, so a minus sign or a decimal point would fail here.
  EXPECT_EQ(text.find_first_not_of("0123456789", 1), std::string::npos) << text;
  // Rounding to the nearest whole number moves a value by at most 0.5: 42.4 reads as 42. The
  // leading blank does not disturb stof, which skips white space.
  EXPECT_LE(std::fabs(std::stof(text) - gecko.speed), 0.5f) << text;
}

}  // namespace
}  // namespace bw
