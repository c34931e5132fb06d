// The binary and its save file: what another program's lock does to a run's last progress, and
// how each save path that cannot be used is refused.
#include <gtest/gtest.h>

#include "platform/store/StoreTestFiles.h"
#include "support/TestGame.h"

namespace bw {
namespace {

using test::LockHolder;
using test::OutsideClient;
using test::TempDir;

// Level1 with nobody at the pedals: the race is lost at its limit, about 64 s in, and pays 40
// coins; another program locks the file once the first frame's values are in it.
struct LockedRun {
  int status = -1;
  std::string output;
  bool locked = false;
  int64_t coinsAtLock = -1;
  int64_t coinsAfter = -1;
};

LockedRun RunLevel1WhileLocked(int holdMs) {
  TempDir dir;
  const std::string path = dir / "p.sqlite3";
  LockedRun run;
  {
    LockHolder holder(path, {"SaveCoins", holdMs});
    run.status =
        test::RunBinary("--headless --scene Level1 --seconds 70 --save " + path, &run.output);
    run.locked = holder.Locked(&run.coinsAtLock);
  }
  OutsideClient reader(path);
  run.coinsAfter = reader.Int("SELECT value FROM progress WHERE key = 'SaveCoins'");
  return run;
}

// Locks of one and three seconds are waited out, during the run or at its end.
TEST(SaveAtExit, ALockOfSomeSecondsDuringTheRunLosesNothing) {
  for (int holdMs : {1000, 3000}) {
    SCOPED_TRACE(holdMs);
    LockedRun run = RunLevel1WhileLocked(holdMs);
    ASSERT_TRUE(run.locked) << run.output;
    EXPECT_EQ(run.coinsAtLock, 0) << "the lock came after the race's coins";
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.coinsAfter, 40) << run.output;
  }
}

// A lock held past the end: the run says what it could not save and exits with its own status.
TEST(SaveAtExit, ALockHeldPastTheEndIsReportedWithItsOwnStatus) {
  LockedRun run = RunLevel1WhileLocked(-1);
  ASSERT_TRUE(run.locked) << run.output;
  EXPECT_EQ(run.coinsAtLock, 0) << "the lock came after the race's coins";
  EXPECT_EQ(run.status, 5) << run.output;
  EXPECT_NE(run.output.find("progress not saved"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("SaveCoins = 40"), std::string::npos) << run.output;
  EXPECT_EQ(run.coinsAfter, 0);
}

// Exit status 3 for every save that cannot be used, each with its own reason.
TEST(SaveAtExit, RefusedSavePathsExitWithStatus3AndTheirReason) {
  TempDir dir;
  test::fs::create_directory(dir / "folder");
  const std::string content = "BEASTWAY_CONTENT=" + test::TestContent("headless");
  struct Case {
    std::string save;
    std::string says;
  } const cases[] = {
      {dir / "missing/p.sqlite3", "does not exist"},
      {dir / "folder", "is a folder, not a file"},
      {"/dev/null", "is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.save);
    std::string out;
    EXPECT_EQ(test::RunBinary("--headless --frames 2 --save " + c.save, &out, content), 3) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace bw
