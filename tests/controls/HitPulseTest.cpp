// The pulse a hard hit sends, on a box that stands in for the player's car: driven into a wall at
// speed it pulses once, however long it scrapes there; driving along, falling onto the ground, an
// opponent's hit or the vibration setting off send nothing.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>

#include "controls/HitPulse.h"
#include "platform/input/Feel.h"
#include "platform/physics/PhysicsFixture.h"
#include "support/TestTable.h"

namespace bw::test {
namespace {

struct HitCase {
  const char* what;
  bool wall;         // a wall 10 m ahead
  float dropHeight;  // the car starts this high over the ground
  const char* tag;
  bool pulses;  // the vibration setting
  int expected;
};

class HitPulseTest : public PhysicsTest, public ::testing::WithParamInterface<HitCase> {
 protected:
  void TearDown() override {
    PulseWatcher() = nullptr;
    PlayerFeel() = FeelChoices{};
  }
};

TEST_P(HitPulseTest, PulsesOnceForAHardHitOfThePlayersCar) {
  const HitCase& c = GetParam();
  PlayerFeel().pulses = c.pulses;
  int sent = 0;
  PulseWatcher() = [&](int, float) { ++sent; };
  Ground();
  if (c.wall) Box("Wall", {0, 1, 12}, {20, 2, 1});
  SceneObject& car = Box("Car", {0, 0.5f + c.dropHeight, 0}, {1.8f, 1, 4}, 1000);
  car.SetTag(c.tag);
  car.Find<RigidBody>()->SetVelocity({0, 0, 20});
  scene_.CreateObject("Feel").Add<HitPulse>();
  StepSeconds(2);
  EXPECT_EQ(sent, c.expected);
}

BW_TEST_TABLE(Cases, HitPulseTest,
              ::testing::Values(HitCase{"into a wall", true, 0, "Player", true, 1},
                                HitCase{"along the ground", false, 0, "Player", true, 0},
                                HitCase{"dropped 3 m", false, 3, "Player", true, 0},
                                HitCase{"an opponent", true, 0, "Untagged", true, 0},
                                HitCase{"vibration off", true, 0, "Player", false, 0}),
              [](const auto& info) {
                std::string n = info.param.what;
                for (char& ch : n)
                  if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                return n;
              });

TEST(TiltSteer, NothingInTheDeadZoneThenInProportionToFullLock) {
  struct Step {
    float degrees, steer;
  };
  // A dead zone of 3 degrees and full lock at 25.
  const Step steps[] = {{0, 0},       {2.9f, 0}, {-3, 0}, {14, 0.5f},
                        {-14, -0.5f}, {25, 1},   {80, 1}, {-80, -1}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.degrees);
    EXPECT_NEAR(TiltSteer(s.degrees, 3, 25), s.steer, 1e-6);
  }
  EXPECT_EQ(TiltSteer(std::nanf(""), 3, 25), 0) << "no reading steers nothing";
}

}  // namespace
}  // namespace bw::test
