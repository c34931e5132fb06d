// The opponents of every shipped level over 200 s, with the player on autopilot and idle, as the
// race report sees them: no car moves before the start (the player's neither), none is stuck (less
// than 3 m in 3 s) or needs putting back, none drives the wrong way for more than 2 s, each laps
// its path twice. One CTest case per level and player, so the runs go in parallel.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "levels/LevelRunSupport.h"
#include "support/TestTable.h"

namespace bw::test {
namespace {

struct OpponentRun {
  const char* scene;
  bool autopilot;
};

class ShippedOpponents : public ::testing::TestWithParam<OpponentRun> {};

TEST_P(ShippedOpponents, RaceCleanlyFor200Seconds) {
  const OpponentRun& run = GetParam();
  TempDir dir;
  std::string report = dir.File("report.json");
  RunEvents events = RunGame(dir, std::string("--scene ") + run.scene + " --seconds 200 --report " +
                                      report + (run.autopilot ? " --autopilot" : ""));
  ASSERT_EQ(events.exitStatus, 0) << events.output;
  auto j = nlohmann::json::parse(ReadFile(report));
  ASSERT_EQ(j["races"].size(), 1u);
  const auto& race = j["races"][0];
  EXPECT_EQ(race["scene"], run.scene);
  int opponents = 0;
  for (const auto& car : race["cars"]) {
    SCOPED_TRACE(car.dump());
    EXPECT_LT(car["moved_before_start"].get<double>(), 0.5);
    // Where each car was when the player first crossed the finish: only when the autopilot
    // drove there, and never further than the car went in all.
    const auto& atFinish = car["distance_at_player_finish"];
    EXPECT_EQ(atFinish.is_number(), run.autopilot);
    if (atFinish.is_number()) {
      EXPECT_GT(atFinish.get<double>(), 100);
      EXPECT_LE(atFinish.get<double>(), car["distance"].get<double>());
    }
    if (car["player"]) continue;
    ++opponents;
    EXPECT_EQ(car["stuck_episodes"], 0);
    EXPECT_EQ(car["recoveries"], 0);  // a put-back would hide a car that got stuck
    EXPECT_LE(car["wrong_way_seconds"].get<double>(), 2.0);
    EXPECT_GE(car["laps"], 2);
  }
  EXPECT_GE(opponents, 3);
}

std::vector<OpponentRun> Runs() {
  std::vector<OpponentRun> runs;
  for (const LevelRules& level : kLevels)
    for (bool autopilot : {true, false}) runs.push_back({level.scene, autopilot});
  return runs;
}

BW_TEST_TABLE(ShippedLevels, ShippedOpponents, ::testing::ValuesIn(Runs()), [](const auto& info) {
  return std::string(info.param.scene) + (info.param.autopilot ? "Autopilot" : "Idle");
});

}  // namespace
}  // namespace bw::test
