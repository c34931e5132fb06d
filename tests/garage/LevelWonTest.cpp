// A won level unlocks the next one as the win panel shows, whichever of its buttons follows: the
// shipped levels, each with each button, and "levelAt" never lowered; the last level has no next.
#include <gtest/gtest.h>

#include "support/TestGame.h"
#include "support/TestTable.h"

namespace bw::test {
namespace {

struct WonCase {
  int level;
  const char* button;  // taken after the win
};

class LevelWonThen : public ::testing::TestWithParam<WonCase> {};

TEST_P(LevelWonThen, UnlocksTheNextLevelAtTheWin) {
  const WonCase c = GetParam();
  auto game = MakeGame(BEASTWAY_SOURCE_CONTENT_DIR);
  ASSERT_TRUE(game->StartScene(c.level));
  Frames(*game, 2);
  EXPECT_FALSE(game->store().HasKey("levelAt"));
  game->scene()->Find("WinPanel")->SetActive(true);
  Frames(*game, 1);
  const int64_t unlocked = c.level < 6 ? c.level + 1 : -1;  // the last level has no next one
  EXPECT_EQ(game->store().GetInt("levelAt", -1), unlocked);
  game->ClickWidget(c.button);
  Frames(*game, 2);
  EXPECT_EQ(game->store().GetInt("levelAt", -1), unlocked) << c.button;
}

std::vector<WonCase> WonCases() {
  std::vector<WonCase> cases;
  for (int level = 1; level <= 6; ++level)
    for (const char* button : {"WinMenuButton", "WinRestartButton", "NextLevelButton"})
      if (level < 6 || std::string(button) != "NextLevelButton") cases.push_back({level, button});
  return cases;
}

BW_TEST_TABLE(ShippedLevels, LevelWonThen, ::testing::ValuesIn(WonCases()),
              [](const ::testing::TestParamInfo<WonCase>& info) {
                return "Level" + std::to_string(info.param.level) + "_" + info.param.button;
              });

TEST(LevelWon, NeverLowersAHigherUnlock) {
  auto game = MakeGame(BEASTWAY_SOURCE_CONTENT_DIR);
  game->store().SetInt("levelAt", 5);
  ASSERT_TRUE(game->StartScene(2));
  Frames(*game, 2);
  game->scene()->Find("WinPanel")->SetActive(true);
  Frames(*game, 1);
  EXPECT_EQ(game->store().GetInt("levelAt", -1), 5);
}

}  // namespace
}  // namespace bw::test
