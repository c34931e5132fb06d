// Nobody leaves the grid before the race clock runs: in every shipped level the player's car,
// its accelerator (or its brake, which reverses) held through the countdown, stays where it
// stands until the start, and goes as the clock starts.
#include <gtest/gtest.h>

#include "ai/LevelLookups.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Scene.h"
#include "support/TestGame.h"
#include "support/TestTable.h"

namespace bw::test {
namespace {

struct HoldCase {
  int level;
  const char* pedal;
};

// How far along the ground (a car settling on its springs is not leaving).
float Across(Vec3 moved) {
  return Vec3{moved.x, 0, moved.z}.Length();
}

class GridHoldPlayer : public ::testing::TestWithParam<HoldCase> {};

TEST_P(GridHoldPlayer, StaysOnTheGridUntilTheClockRuns) {
  const HoldCase c = GetParam();
  auto game = MakeGame(BEASTWAY_SOURCE_CONTENT_DIR);
  ASSERT_TRUE(game->StartScene(c.level));
  Frames(*game, 3);  // the car is enabled and registered with the pedals
  RigidBody* car = FindPlayerCar(*game->scene());
  ASSERT_NE(car, nullptr);
  const Vec3 grid = car->object().transform().position();
  game->PressWidget(c.pedal);
  Frames(*game, static_cast<int>(kClockStartFrame) - 4);  // the last frame of the countdown
  EXPECT_LT(Across(car->object().transform().position() - grid), 0.1f)
      << "left the grid before the start";
  Frames(*game, 90);
  EXPECT_GT(Across(car->object().transform().position() - grid), 2.0f)
      << "never went after the start";
}

std::vector<HoldCase> HoldCases() {
  std::vector<HoldCase> cases;
  for (int level = 1; level <= 6; ++level)
    for (const char* pedal : {"Forward", "Backward"}) cases.push_back({level, pedal});
  return cases;
}

BW_TEST_TABLE(ShippedLevels, GridHoldPlayer, ::testing::ValuesIn(HoldCases()),
              [](const ::testing::TestParamInfo<HoldCase>& info) {
                return "Level" + std::to_string(info.param.level) + "_" + info.param.pedal;
              });

}  // namespace
}  // namespace bw::test
