// Playing through the shipped game headless: the next-level button unlocks and loads the next
// level, a run from the menu wins all six levels in order, and every garage car can drive Level1.
#include <gtest/gtest.h>

#include "levels/LevelRunSupport.h"
#include "support/TestTable.h"
#include "vehicle/CarRoster.h"

namespace bw::test {
namespace {

std::string Script(const char* name) {
  return std::string(BEASTWAY_TEST_DATA) + "/levels/" + name;
}

TEST(LevelProgression, WinningLevel1AndPressingNextLoadsLevel2AndUnlocksIt) {
  TempDir dir;
  RunEvents run =
      RunGame(dir, "--scene Level1 --autopilot --seconds 50 --input " + Script("next_level.json"));
  ASSERT_EQ(run.exitStatus, 0) << run.output;
  EXPECT_EQ(run.Scenes(), (std::vector<std::string>{"Level1", "Level2"}));
  EXPECT_EQ(run.Stored("levelAt"), 2);
  EXPECT_EQ(run.Stored("SaveCoins"), kLevels[0].winCoins);
}

TEST(LevelProgression, AFullRunFromTheMenuWinsEveryLevelInOrder) {
  TempDir dir;
  RunEvents run = RunGame(dir, "--autopilot --seconds 400 --input " + Script("full_run.json"));
  ASSERT_EQ(run.exitStatus, 0) << run.output;
  std::vector<std::string> expected{"Menu"};
  int coins = 0;
  for (const LevelRules& level : kLevels) {
    expected.push_back(level.scene);
    coins += level.winCoins;
  }
  EXPECT_EQ(run.Scenes(), expected);
  EXPECT_EQ(run.Activated("WinPanel").size(), 6u);
  EXPECT_TRUE(run.Activated("LosePanel").empty());
  EXPECT_EQ(run.AdShows(), 6);
  EXPECT_EQ(run.Stored("levelAt"), 6);
  EXPECT_EQ(run.Stored("SaveCoins"), coins);
  EXPECT_GE(coins, 2500);  // the Moose's price: one win of each level buys it
}

// A controller alone: A on the garage's Race and on Level1's card, the race driven on the
// triggers and the stick, B on the win panel back to the garage; its race replays the same
// from the controller's recorded buttons.
TEST(LevelProgression, APadAloneGoesFromTheGarageThroughAWinAndBack) {
  TempDir dir;
  const std::string replays = dir.File("replays");
  RunEvents run = RunGame(dir, "--frames 3000 --replays " + replays + " --input " +
                                   Script("pad_only_run.json"));
  ASSERT_EQ(run.exitStatus, 0) << run.output;
  EXPECT_EQ(run.Scenes(), (std::vector<std::string>{"Menu", "Level1", "Menu"}));
  EXPECT_EQ(run.Activated("LevelsPanel").size(), 1u);
  EXPECT_EQ(run.Activated("WinPanel").size(), 1u);
  EXPECT_EQ(run.Stored("SaveCoins"), kLevels[0].winCoins);
  std::string out;
  EXPECT_EQ(RunBinary("--headless --replay " + replays + "/race-000001.json", &out), 0) << out;
}

class GarageCarInLevel1 : public ::testing::TestWithParam<int> {};

TEST_P(GarageCarInLevel1, IsActivatedAndItsAutopilotFinishes) {
  const int position = GetParam();
  const std::string car(CarAtGarage(position)->name);
  TempDir dir;
  RunEvents run =
      RunGame(dir, "--scene Level1 --autopilot --seconds 60 --car " + std::to_string(position));
  ASSERT_EQ(run.exitStatus, 0) << run.output;
  EXPECT_EQ(run.Activated(car).size(), 1u);
  EXPECT_EQ(run.Activated("WinPanel").size(), 1u) << car;
  EXPECT_FALSE(run.Text("SpeedText").empty()) << "the head-up speed follows the chosen car";
}

BW_TEST_TABLE(AllCars, GarageCarInLevel1, ::testing::Range(0, static_cast<int>(kGarageCount)),
              [](const ::testing::TestParamInfo<int>& info) {
                return std::string(CarAtGarage(info.param)->name);
              });

}  // namespace
}  // namespace bw::test
