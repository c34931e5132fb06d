// A game killed at any moment keeps the last committed frame: whole frames, never part of one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "platform/store/ProgressStore.h"
#include "platform/store/StoreTestFiles.h"

namespace bw {
namespace {

using test::kElevenKeys;

// The child: frame after frame, every key takes the frame's number, counting on from the file;
// after each commit it reports the frame on `report`.
[[noreturn]] void CommitFramesForever(const std::string& path, int report) {
  std::string error;
  auto store = ProgressStore::Open(path, error);
  if (!store) _exit(3);
  for (int32_t frame = store->GetInt("SaveCoins") + 1;; ++frame) {
    for (const char* key : kElevenKeys) store->SetInt(key, frame);
    store->Commit();
    if (write(report, &frame, sizeof frame) != sizeof frame) _exit(4);
  }
}

// The last frame the child reported as committed (-1 for none).
int32_t LastReported(int report) {
  int32_t frame = -1, value;
  while (read(report, &value, sizeof value) == sizeof value) frame = value;
  return frame;
}

TEST(ProgressStoreDurability, KillsAtRandomMomentsKeepWholeFrames) {
  test::TempDir dir;
  const std::string path = dir / "p.sqlite3";
  std::mt19937 random(20261223);
  std::uniform_int_distribution<int> pauseUs(1000, 30000);
  int32_t last = -1;  // absent until the first commit
  for (int kill = 0; kill < 30; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) CommitFramesForever(path, report[1]);
    close(report[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(pauseUs(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own, status " << status;
    const int32_t reported = LastReported(report[0]);
    close(report[0]);

    std::string error;
    auto store = ProgressStore::Open(path, error);
    ASSERT_TRUE(store) << error;
    const int32_t frame = store->GetInt("SaveCoins", -1);
    for (const char* key : kElevenKeys) EXPECT_EQ(store->GetInt(key, -1), frame) << key;
    EXPECT_GE(frame, last);
    // Every committed frame is kept; the one after it may have been committed but not reported.
    if (reported >= 0) {
      EXPECT_TRUE(frame == reported || frame == reported + 1) << frame << " vs " << reported;
    }
    last = frame;
  }
  EXPECT_GT(last, 30) << "the children committed too few frames to test anything";
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"p.sqlite3"}) << "nothing was set aside";
}

}  // namespace
}  // namespace bw
