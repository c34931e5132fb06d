// Two copies of the game on one save: while the first plays, the second is refused with exit 3 and
// says the save is in use, in a window or headless, and leaves the first's progress alone; once the
// first has ended (or was killed), the next copy plays on the save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/RunLimited.h"
#include "support/TestTable.h"

namespace bw {
namespace {

namespace fs = std::filesystem;

struct TwoCopies {
  const char* name;
  bool firstWindowed;
  bool secondWindowed;
};

std::vector<std::string> CopyArgs(bool windowed, const std::string& save, const char* seconds) {
  std::vector<std::string> args = {"--save", save, "--seconds", seconds};
  if (windowed) return args;
  args.insert(args.begin(), "--headless");
  return args;
}

// Until the copy has opened the save (its lock file is there), or it has ended.
bool WaitForLock(pid_t pid, const std::string& save) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    if (fs::exists(save + ".lock")) return true;
    if (waitpid(pid, nullptr, WNOHANG) == pid) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Under the address sanitizer the leak check at a window's exit sometimes fails inside the
// sanitizer itself (its thread tracer faults on the software GL driver's threads): what these runs
// test is the save's lock, so their leaks are left to the window tests.
std::vector<std::string> CopyEnv(bool windowed) {
  if (test::kSanitized && windowed) return {"LSAN_OPTIONS=detect_leaks=0"};
  return {};
}

class SaveInUse : public testing::TestWithParam<TwoCopies> {};

TEST_P(SaveInUse, TheSecondCopyIsRefusedWhileTheFirstPlays) {
  const TwoCopies& c = GetParam();
  test::TempDir dir;
  const std::string save = dir.File("progress.sqlite3");
  // The first copy plays far longer than the test takes; it is ended at the test's end.
  const pid_t first = test::SpawnBinary(CopyArgs(c.firstWindowed, save, "600"),
                                        CopyEnv(c.firstWindowed), dir.File("first.txt"));
  ASSERT_TRUE(WaitForLock(first, save)) << test::ReadFile(dir.File("first.txt"));
  test::RunResult second =
      test::RunLimited(CopyArgs(c.secondWindowed, save, "1"), CopyEnv(c.secondWindowed),
                       dir.File("second.txt"), 60, 0);
  kill(first, SIGKILL);
  waitpid(first, nullptr, 0);
  EXPECT_TRUE(second.Clean({3})) << second.Describe() << "\n" << second.output;
  EXPECT_NE(second.output.find("the save '" + save + "' is in use by another copy of the game"),
            std::string::npos)
      << second.output;
  // The killed copy's lock file is left behind, and locks nothing: the next copy plays.
  ASSERT_TRUE(fs::exists(save + ".lock"));
  test::RunResult next = test::RunLimited(CopyArgs(c.secondWindowed, save, "0.5"),
                                          CopyEnv(c.secondWindowed), dir.File("next.txt"), 60, 0);
  EXPECT_TRUE(next.Clean({0})) << next.Describe() << "\n" << next.output;
  EXPECT_FALSE(fs::exists(save + ".lock")) << "a copy that ends removes its lock file";
  EXPECT_TRUE(fs::exists(save));
}

BW_TEST_TABLE(Store, SaveInUse,
              testing::Values(TwoCopies{"HeadlessThenHeadless", false, false},
                              TwoCopies{"WindowThenHeadless", true, false},
                              TwoCopies{"HeadlessThenWindow", false, true},
                              TwoCopies{"WindowThenWindow", true, true}),
              [](const testing::TestParamInfo<TwoCopies>& info) {
                return std::string(info.param.name);
              });

}  // namespace
}  // namespace bw
