// Every shipped level, headless through the real binary: a player who never touches the pedals
// loses once at the limit, and the autopilot in the Bison wins once inside it; each end shows one
// interstitial and stores its reward.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "levels/LevelRunSupport.h"
#include "support/TestTable.h"

namespace bw::test {
namespace {

class LevelRace : public ::testing::TestWithParam<LevelRules> {};

// The countdown starts the race clock in frame 211.

TEST_P(LevelRace, IdleLosesOnceAtTheLimit) {
  const LevelRules& level = GetParam();
  TempDir dir;
  RunEvents run = RunGame(dir, std::string("--scene ") + level.scene + " --seconds " +
                                   std::to_string(level.limitSeconds + 8));
  ASSERT_EQ(run.exitStatus, 0) << run.output;
  auto lost = run.Activated("LosePanel");
  ASSERT_EQ(lost.size(), 1u);
  EXPECT_TRUE(run.Activated("WinPanel").empty());
  // The limit is on the race clock (a timed race's count ticks once per second of it).
  EXPECT_NEAR(lost[0] - kClockStartFrame, level.limitSeconds * (level.timed ? 61 : 60), 2);
  EXPECT_EQ(run.AdShows(), 1);
  EXPECT_EQ(run.Stored("SaveCoins"), level.lossCoins);
  EXPECT_EQ(run.Stored(std::string("BestTime") + level.scene), -1) << "a loss sets no best time";
}

TEST_P(LevelRace, TheAutopilotInTheBisonWinsOnceInsideTheLimit) {
  const LevelRules& level = GetParam();
  TempDir dir;
  RunEvents run = RunGame(dir, std::string("--scene ") + level.scene + " --autopilot --seconds " +
                                   std::to_string(level.limitSeconds + level.bonusSeconds + 8));
  ASSERT_EQ(run.exitStatus, 0) << run.output;
  auto won = run.Activated("WinPanel");
  ASSERT_EQ(won.size(), 1u);
  EXPECT_TRUE(run.Activated("LosePanel").empty());
  EXPECT_LT(won[0] - kClockStartFrame, (level.limitSeconds + level.bonusSeconds) * 60);
  EXPECT_EQ(run.AdShows(), 1);
  EXPECT_EQ(run.Stored("SaveCoins"), level.winCoins);
  // The win's final time becomes the level's best, in whole tenths of a second (the tenths
  // label is the clock's float count of them, which can read 5.999999 for 6).
  int64_t tenths =
      (std::stoll(run.Text("WinMinuteText")) * 60 + std::stoll(run.Text("WinSecondText"))) * 10 +
      static_cast<int64_t>(std::floor(std::stod(run.Text("WinMilliText")) + 1e-4));
  EXPECT_EQ(run.Stored(std::string("BestTime") + level.scene), tenths);
  // The panel's title is the finishing place among the level's cars.
  EXPECT_THAT(run.Text("WinTitleText"), ::testing::MatchesRegex("(1st|2nd|3rd|[4-8]th) of [4-8]"));
  std::printf("%s: won in %s%s%s, limit %d s\n", level.scene, run.Text("WinMinuteText").c_str(),
              run.Text("WinSecondText").c_str(), run.Text("WinMilliText").c_str(),
              level.limitSeconds + level.bonusSeconds);
}

BW_TEST_TABLE(ShippedLevels, LevelRace, ::testing::ValuesIn(kLevels),
              [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace bw::test
