// A save whose coin balance is below zero (edited by hand, or written by a faulty copy): the game
// reads it as no coins with a warning, and a win starts the balance from there.
#include <gtest/gtest.h>

#include "levels/LevelRunSupport.h"
#include "platform/store/StoreTestFiles.h"

namespace bw::test {
namespace {

TEST(StoredBalance, BelowZeroReadsAsNoCoinsWithAWarningAndAWinPaysFromThere) {
  TempDir dir;
  {
    OutsideClient seed(dir.File("save.sqlite3"));
    CreateProgressTable(seed);
    seed.Exec("INSERT INTO progress VALUES ('SaveCoins', -2147483648)");
  }
  const LevelRules& level = kLevels[0];
  RunEvents run = RunGame(dir, std::string("--scene ") + level.scene + " --autopilot --seconds " +
                                   std::to_string(level.limitSeconds + 8));
  ASSERT_EQ(run.exitStatus, 0) << run.output;
  ASSERT_EQ(run.Activated("WinPanel").size(), 1u);
  EXPECT_EQ(run.Stored("SaveCoins"), level.winCoins);
  const std::string warning =
      "progress key 'SaveCoins' holds -2147483648, a coin balance below zero; it is read as 0";
  EXPECT_NE(run.output.find(warning), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find(warning), run.output.rfind(warning)) << "said once: " << run.output;
}

}  // namespace
}  // namespace bw::test
