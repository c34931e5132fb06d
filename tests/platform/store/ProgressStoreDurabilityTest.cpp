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

constexpr const char* kElevenKeys[] = {
    "SaveCoins",       "TheCarSelectorNumberSave", "TheCarSelectNumber", "levelAt",
    "MooseNumberSave", "HeronNumberSave",          "GeckoNumberSave",    "BadgerNumberSave",
    "TapirNumberSave", "IbexNumberSave",           "StoatNumberSave",
};

// The child: frame after frame, every key takes the frame's number, counting on from the file.
[[noreturn]] void CommitFramesForever(const std::string& path) {
  std::string error;
  auto store = ProgressStore::Open(path, error);
  if (!store) _exit(3);
  for (int32_t frame = store->GetInt("SaveCoins") + 1;; ++frame) {
    for (const char* key : kElevenKeys) store->SetInt(key, frame);
    store->Commit();
  }
}

TEST(ProgressStoreDurability, KillsAtRandomMomentsKeepWholeFrames) {
  test::ScratchDir dir;
  const std::string path = dir / "p.sqlite3";
  std::mt19937 random(20261223);
  std::uniform_int_distribution<int> pauseUs(1000, 30000);
  int32_t last = -1;  // absent until the first commit
  for (int kill = 0; kill < 30; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) CommitFramesForever(path);
    std::this_thread::sleep_for(std::chrono::microseconds(pauseUs(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own, status " << status;

    std::string error;
    auto store = ProgressStore::Open(path, error);
    ASSERT_TRUE(store) << error;
    const int32_t frame = store->GetInt("SaveCoins", -1);
    for (const char* key : kElevenKeys) EXPECT_EQ(store->GetInt(key, -1), frame) << key;
    EXPECT_GE(frame, last);
    last = frame;
  }
  EXPECT_GT(last, 30) << "the children committed too few frames to test anything";
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"p.sqlite3"}) << "nothing was set aside";
}

}  // namespace
}  // namespace bw
