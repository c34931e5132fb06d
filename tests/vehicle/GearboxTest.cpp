#include <gtest/gtest.h>

#include "vehicle/Gearbox.h"

namespace bw {
namespace {

constexpr int32_t kGears = 5;

TEST(Gearbox, ClimbsAndFallsOneGearPerStepAfterASuddenSpeedChange) {
  int32_t gear = 0;
  std::vector<int32_t> up;
  for (int i = 0; i < 6; ++i) up.push_back(gear = NextGear(gear, 1.0f, kGears));
  EXPECT_EQ(up, (std::vector<int32_t>{1, 2, 3, 4, 4, 4}));

  std::vector<int32_t> down;
  for (int i = 0; i < 6; ++i) down.push_back(gear = NextGear(gear, 0.0f, kGears));
  EXPECT_EQ(down, (std::vector<int32_t>{3, 2, 1, 0, 0, 0}));
}

TEST(Gearbox, BandEdgesKeepTheGear) {
  // Gear 1 covers 0.2 to 0.4; both comparisons are strict.
  EXPECT_EQ(NextGear(1, 0.2f, kGears), 1);
  EXPECT_EQ(NextGear(1, 0.4f, kGears), 1);
  EXPECT_EQ(NextGear(1, 0.19f, kGears), 0);
  EXPECT_EQ(NextGear(1, 0.41f, kGears), 2);
  // Above the top of the last band the gear stays at 4.
  EXPECT_EQ(NextGear(4, 1.5f, kGears), 4);
}

TEST(Gearbox, KphRatioNeverReachesTheTopGear) {
  // A top speed in km/h against a speed in mph: at top speed f is 1 / 1.609.
  const float f = 2.2369363f / 3.6f;
  int32_t gear = 0;
  for (int i = 0; i < 20; ++i) gear = NextGear(gear, f, kGears);
  EXPECT_EQ(gear, 3);
}

TEST(Gearbox, RevRangesOfEachGear) {
  struct Row {
    int32_t gear;
    float min, max;
  };
  const Row rows[] = {{0, 0, 1}, {1, 0.36f, 1}, {2, 0.64f, 1}, {3, 0.84f, 1}, {4, 0.96f, 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.gear);
    EXPECT_NEAR(RevsFor(r.gear, 0, 1, kGears), r.min, 1e-6f);
    EXPECT_NEAR(RevsFor(r.gear, 1, 1, kGears), r.max, 1e-6f);
  }
  // With a boundary below 1 the low gears top out lower: gear 0 at B, gear 2 at B*0.6 + 0.4.
  EXPECT_NEAR(RevsFor(0, 1, 0.5f, kGears), 0.5f, 1e-6f);
  EXPECT_NEAR(RevsFor(2, 1, 0.5f, kGears), 0.7f, 1e-6f);
  EXPECT_NEAR(RevsFor(2, 0, 0.5f, kGears), 0.32f, 1e-6f);
}

TEST(Gearbox, GearFactorFollowsTheSpeedWithinTheBand) {
  // f = 0.3 is the middle of gear 1: each 0.02 s step covers a tenth of the way.
  EXPECT_NEAR(NextGearFactor(0, 1, 0.3f, 0.02f, kGears), 0.05f, 1e-6f);
  EXPECT_NEAR(NextGearFactor(1, 1, 0.3f, 0.02f, kGears), 0.95f, 1e-6f);
  // A step of 0.2 s or more jumps straight to the target.
  EXPECT_NEAR(NextGearFactor(0, 1, 0.3f, 0.2f, kGears), 0.5f, 1e-6f);
  EXPECT_NEAR(NextGearFactor(0, 1, 0.3f, 1.0f, kGears), 0.5f, 1e-6f);
  // Below the band the target is 0, above it 1.
  EXPECT_NEAR(NextGearFactor(0.5f, 2, 0.1f, 0.2f, kGears), 0, 1e-6f);
  EXPECT_NEAR(NextGearFactor(0.5f, 0, 0.9f, 0.2f, kGears), 1, 1e-6f);
}

}  // namespace
}  // namespace bw
