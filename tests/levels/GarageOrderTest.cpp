// Every car bought is a step up: on the autopilot, each garage car wins every shipped level at
// least 2 % faster than the car before it in the garage, so the DarkStoat is the fastest.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "levels/LevelRunSupport.h"
#include "vehicle/CarRoster.h"

namespace bw::test {
namespace {

// Seconds on the race clock from the countdown's end to the win panel; -1 when not won.
double WinningTime(const RunEvents& run) {
  int64_t start = -1;
  for (auto& e : run.events)
    if (e["type"] == "active" && e["object"] == "CountPanel" && e["value"] == false) {
      start = e["frame"].get<int64_t>();
      break;
    }
  const std::vector<int64_t> wins = run.Activated("WinPanel");
  if (start < 0 || wins.empty()) return -1;
  return (wins.front() - start) / 60.0;
}

TEST(GarageOrder, EachCarWinsEveryLevelTwoPercentFasterThanTheOneBefore) {
  for (const LevelRules& level : kLevels) {
    SCOPED_TRACE(level.scene);
    const int seconds = 4 + level.limitSeconds + level.bonusSeconds + 10;
    double before = -1;
    std::string beforeName;
    for (int32_t position = 0; position < static_cast<int32_t>(kGarageCount); ++position) {
      const std::string name(CarAtGarage(position)->name);
      SCOPED_TRACE(name);
      TempDir dir;
      RunEvents run =
          RunGame(dir, std::string("--scene ") + level.scene + " --autopilot --car " +
                           std::to_string(position) + " --seconds " + std::to_string(seconds));
      ASSERT_EQ(run.exitStatus, 0) << run.output;
      ASSERT_EQ(run.Activated(name).size(), 1u) << "the garage's car raced";
      const double time = WinningTime(run);
      ASSERT_GT(time, 0) << "won";
      std::printf("%s %-10s %.2f s\n", level.scene, name.c_str(), time);
      if (before > 0) {
        EXPECT_LE(time, 0.98 * before) << "against the " << beforeName;
      }
      before = time;
      beforeName = name;
    }
  }
}

}  // namespace
}  // namespace bw::test
