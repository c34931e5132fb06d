// The store's rules as the game's components see them: presence, defaults, events, and what reaches
// the file in which frame.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <limits>
#include <optional>

#include "platform/core/EventLog.h"
#include "platform/store/ProgressStore.h"
#include "platform/store/StoreTestFiles.h"

namespace bw {
namespace {

using test::OutsideClient;
using test::ReadBytes;
using test::TempDir;

using test::kElevenKeys;

std::unique_ptr<ProgressStore> OpenOrFail(const std::string& path) {
  std::string error;
  auto store = ProgressStore::Open(path, error);
  EXPECT_TRUE(store) << error;
  return store;
}

// In memory and on file, the store answers the same: presence, defaults, exact keys, full range.
TEST(ProgressStore, ReadsWithDefaultsAndExactKeys) {
  TempDir dir;
  std::unique_ptr<ProgressStore> stores[] = {ProgressStore::InMemory(),
                                             OpenOrFail(dir / "p.sqlite3")};
  for (auto& store : stores) {
    SCOPED_TRACE(store->path().empty() ? "in memory" : "on file");
    EXPECT_FALSE(store->HasKey("levelAt"));
    EXPECT_EQ(store->GetInt("levelAt"), 0);
    EXPECT_EQ(store->GetInt("levelAt", 1), 1);

    store->SetInt("levelAt", 4);
    store->SetInt("SaveCoins", std::numeric_limits<int32_t>::min());
    store->SetInt("TheCarSelectorNumberSave", std::numeric_limits<int32_t>::max());
    EXPECT_TRUE(store->HasKey("levelAt"));
    EXPECT_EQ(store->GetInt("levelAt", 1), 4);
    EXPECT_FALSE(store->HasKey("LevelAt"));
    EXPECT_FALSE(store->HasKey("levelAt "));
    EXPECT_EQ(store->GetInt("SaveCoins", 5), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store->GetInt("TheCarSelectorNumberSave"), std::numeric_limits<int32_t>::max());
    store->Commit();
    EXPECT_FALSE(store->HasUnsavedChanges());
  }
  EXPECT_EQ(stores[0]->TransactionCount(), 0);
  // The lock beside it is held while the store is open, and goes with it.
  const std::vector<std::string> walFiles = {"p.sqlite3", "p.sqlite3-shm", "p.sqlite3-wal",
                                             "p.sqlite3.lock"};
  EXPECT_EQ(dir.Names(), walFiles);
  stores[1].reset();
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"p.sqlite3"});
}

TEST(ProgressStore, ReopeningLoadsWhatWasCommittedAndWhatWasLeftAtExit) {
  TempDir dir;
  const std::string path = dir / "p.sqlite3";
  {
    auto store = OpenOrFail(path);
    store->SetInt("SaveCoins", 700);
    store->Commit();
    store->SetInt("MooseNumberSave", 1);  // no commit: the store writes it when it closes
  }
  auto store = OpenOrFail(path);
  EXPECT_EQ(store->GetInt("SaveCoins"), 700);
  EXPECT_EQ(store->GetInt("MooseNumberSave"), 1);
  EXPECT_FALSE(store->HasUnsavedChanges());
}

// Any SQLite client can seed the table and read back what the game wrote, while the game runs.
TEST(ProgressStore, SharesItsTableWithOtherSqliteClients) {
  TempDir dir;
  const std::string path = dir / "p.sqlite3";
  {
    OutsideClient seed(path);
    test::CreateProgressTable(seed);
    seed.Exec(
        "INSERT INTO progress VALUES ('SaveCoins', 1200), ('levelAt', 3), ('LevelAt', 9), "
        "('TheCarSelectorNumberSave', -3), ('HeronNumberSave', 2), ('MooseNumberSave', '1')");
  }
  testing::internal::CaptureStderr();
  auto store = OpenOrFail(path);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(store->GetInt("SaveCoins"), 1200);
  EXPECT_EQ(store->GetInt("levelAt", 1), 3);
  EXPECT_EQ(store->GetInt("LevelAt"), 9);
  EXPECT_EQ(store->GetInt("TheCarSelectorNumberSave"), -3);
  EXPECT_EQ(store->GetInt("HeronNumberSave"), 2);
  EXPECT_EQ(store->GetInt("MooseNumberSave"), 1);  // the column's affinity made '1' a number

  store->SetInt("SaveCoins", 1500);
  store->SetInt("StoatNumberSave", 1);
  store->Commit();
  OutsideClient reader(path);
  EXPECT_EQ(reader.Text("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(reader.Int("SELECT value FROM progress WHERE key = 'SaveCoins'"), 1500);
  EXPECT_EQ(reader.Int("SELECT value FROM progress WHERE key = 'StoatNumberSave'"), 1);
  EXPECT_EQ(reader.Int("SELECT count(*) FROM progress"), 7);
}

// A whole number beyond 32 bits is read as the nearest value the game can hold, with a warning,
// and stays in the file as it was until the game changes the value: the mirror that rewrites the
// same value every frame loses nothing.
TEST(ProgressStore, ClampsWholeNumbersBeyond32BitsAndKeepsThemUntilChanged) {
  TempDir dir;
  const std::string path = dir / "p.sqlite3";
  {
    OutsideClient seed(path);
    test::CreateProgressTable(seed);
    seed.Exec(
        "INSERT INTO progress VALUES ('SaveCoins', 3000000000), ('TheCarSelectNumber', "
        "-5000000000), ('levelAt', 4)");
  }
  testing::internal::CaptureStderr();
  auto store = OpenOrFail(path);
  std::string warnings = testing::internal::GetCapturedStderr();
  EXPECT_EQ(store->GetInt("SaveCoins"), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(store->GetInt("TheCarSelectNumber"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(store->GetInt("levelAt"), 4);
  EXPECT_NE(warnings.find("'SaveCoins' holds 3000000000"), std::string::npos) << warnings;
  EXPECT_NE(warnings.find("read as 2147483647"), std::string::npos) << warnings;
  EXPECT_NE(warnings.find("'TheCarSelectNumber' holds -5000000000"), std::string::npos) << warnings;

  OutsideClient reader(path);
  auto stored = [&](const char* key) {
    return reader.Int(std::string("SELECT value FROM progress WHERE key = '") + key + "'");
  };
  store->SetInt("SaveCoins", store->GetInt("SaveCoins"));
  store->SetInt("levelAt", 5);
  store->Commit();
  EXPECT_EQ(stored("SaveCoins"), 3000000000);
  EXPECT_EQ(stored("levelAt"), 5);
  store->SetInt("SaveCoins", 2000000000);
  store->Commit();
  EXPECT_EQ(stored("SaveCoins"), 2000000000);
  EXPECT_EQ(stored("TheCarSelectNumber"), -5000000000);
}

// Store events: a line for a new key or a changed value, nothing when opening or for a rewrite of
// the same value; a change and its undo in one frame are two lines.
TEST(ProgressStore, WritesEventsOnlyForNewKeysAndChangedValues) {
  TempDir dir;
  const std::string path = dir / "p.sqlite3";
  {
    OutsideClient seed(path);
    test::CreateProgressTable(seed);
    seed.Exec("INSERT INTO progress VALUES ('SaveCoins', 700)");
  }
  EventLog events;
  ASSERT_TRUE(events.Open(dir / "events.jsonl"));
  events.SetFrame(1, 1.0 / 60.0);
  auto store = OpenOrFail(path);
  store->SetEvents(&events);
  store->SetInt("SaveCoins", 700);
  store->SetInt("levelAt", 2);
  store->SetInt("levelAt", 2);
  store->Commit();
  events.SetFrame(2, 1.0 / 60.0);
  store->SetInt("levelAt", 2);
  store->SetInt("SaveCoins", 750);
  store->SetInt("SaveCoins", 700);
  store->Commit();
  store->SetEvents(nullptr);
  store->SetInt("SaveCoins", 1);
  events.Flush();
  EXPECT_EQ(
      ReadBytes(dir / "events.jsonl"),
      "{\"frame\":1,\"time\":0.0167,\"type\":\"store\",\"key\":\"levelAt\",\"value\":2}\n"
      "{\"frame\":2,\"time\":0.0333,\"type\":\"store\",\"key\":\"SaveCoins\",\"value\":750}\n"
      "{\"frame\":2,\"time\":0.0333,\"type\":\"store\",\"key\":\"SaveCoins\",\"value\":700}\n");
}

// The frame loop commits every frame; only a frame that changed a value writes, in one transaction.
TEST(ProgressStore, CommitsOneTransactionPerChangedFrameAndNoneOtherwise) {
  TempDir dir;
  const std::string path = dir / "p.sqlite3";
  auto store = OpenOrFail(path);
  OutsideClient watcher(path);
  // data_version moves when another connection commits to the file.
  auto version = [&] { return watcher.Int("PRAGMA data_version"); };
  auto walSize = [&] { return test::fs::file_size(path + "-wal"); };
  auto frame = [&](int32_t coins, int32_t flags) {
    for (const char* key : kElevenKeys) store->SetInt(key, flags);
    store->SetInt("SaveCoins", coins);
    store->Commit();
  };

  frame(0, 0);
  EXPECT_EQ(store->TransactionCount(), 1);
  EXPECT_EQ(watcher.Int("SELECT count(*) FROM progress"), 11);

  struct Case {
    const char* what;
    int32_t coins, flags;
    int64_t transactions;
  } const cases[] = {
      {"unchanged", 0, 0, 0},
      {"one value changed", 25, 0, 1},
      {"unchanged again", 25, 0, 0},
      {"all changed", 30, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int64_t before = store->TransactionCount(), versionBefore = version();
    auto walBefore = walSize();
    frame(c.coins, c.flags);
    EXPECT_EQ(store->TransactionCount() - before, c.transactions);
    EXPECT_EQ(version() != versionBefore, c.transactions > 0);
    EXPECT_EQ(walSize() != walBefore, c.transactions > 0);
    EXPECT_EQ(watcher.Int("SELECT value FROM progress WHERE key = 'SaveCoins'"), c.coins);
  }

  // A value changed and changed back within one frame leaves the file alone.
  int64_t before = store->TransactionCount();
  store->SetInt("SaveCoins", 99);
  EXPECT_TRUE(store->HasUnsavedChanges());
  store->SetInt("SaveCoins", 30);
  store->Commit();
  EXPECT_EQ(store->TransactionCount(), before);
  EXPECT_FALSE(store->HasUnsavedChanges());
}

// A commit that fails (here: another program holds the write lock) says so once, keeps the values
// and writes them with a later commit; while it keeps failing it is retried less often.
TEST(ProgressStore, KeepsValuesAfterAFailedCommitAndRetries) {
  TempDir dir;
  const std::string path = dir / "p.sqlite3";
  auto store = OpenOrFail(path);
  store->SetInt("SaveCoins", 10);
  store->Commit();

  OutsideClient other(path);
  other.Exec("BEGIN EXCLUSIVE");
  testing::internal::CaptureStderr();
  for (int32_t coins = 11; coins <= 20; ++coins) {
    store->SetInt("SaveCoins", coins);
    store->Commit();
  }
  std::string warnings = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(store->HasUnsavedChanges());
  EXPECT_EQ(store->GetInt("SaveCoins"), 20);
  EXPECT_EQ(store->TransactionCount(), 1);
  size_t first = warnings.find("could not save progress");
  EXPECT_NE(first, std::string::npos) << warnings;
  EXPECT_EQ(warnings.find("could not save progress", first + 1), std::string::npos) << warnings;

  other.Exec("ROLLBACK");
  testing::internal::CaptureStderr();
  int commits = 0;
  while (store->HasUnsavedChanges() && commits < 100) {
    store->Commit();
    ++commits;
  }
  warnings = testing::internal::GetCapturedStderr();
  EXPECT_GT(commits, 1) << "after four failures in a row the next retry waits";
  EXPECT_LE(commits, 64);
  EXPECT_NE(warnings.find("saved to '" + path + "' again"), std::string::npos) << warnings;
  EXPECT_EQ(store->TransactionCount(), 2);
  EXPECT_EQ(other.Int("SELECT value FROM progress WHERE key = 'SaveCoins'"), 20);
}

// The game's end waits out another program's write lock for a while; a lock held past that
// leaves the values unsaved, and the store says which, with their values, and writes no more.
TEST(ProgressStore, SaveBeforeExitWaitsOutALockOrSaysWhatIsLost) {
  struct Case {
    const char* what;
    int holdMs, waitMs;
    bool saved;
  } const cases[] = {
      {"a lock of one second", 1000, 5000, true},
      {"a lock held past the wait", -1, 300, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir / "p.sqlite3";
    auto store = OpenOrFail(path);
    store->SetInt("SaveCoins", 10);
    store->Commit();
    std::optional<test::LockHolder> holder(std::in_place, path,
                                           test::LockHolder::Options{"", c.holdMs});
    testing::internal::CaptureStderr();
    store->SetInt("SaveCoins", 40);
    store->SetInt("MooseNumberSave", 1);
    store->Commit();
    EXPECT_TRUE(store->HasUnsavedChanges());
    std::string unsaved;
    EXPECT_EQ(store->SaveBeforeExit(c.waitMs, unsaved), c.saved);
    store.reset();
    testing::internal::GetCapturedStderr();
    holder.reset();
    OutsideClient reader(path);
    EXPECT_EQ(reader.Int("SELECT value FROM progress WHERE key = 'SaveCoins'"), c.saved ? 40 : 10);
    EXPECT_EQ(reader.Int("SELECT count(*) FROM progress"), c.saved ? 2 : 1);
    if (!c.saved) {
      EXPECT_NE(unsaved.find("'" + path + "'"), std::string::npos) << unsaved;
      EXPECT_NE(unsaved.find("SaveCoins = 40, MooseNumberSave = 1"), std::string::npos) << unsaved;
    }
  }
}

// With no room left on the disk (here: a file size limit in a child process) commits fail, the
// values stay in memory, and once there is room again a later commit saves them.
TEST(ProgressStore, KeepsValuesWhileTheDiskIsFull) {
  TempDir dir;
  const std::string path = dir / "p.sqlite3";
  const std::string log = dir / "stderr.txt";
  enum Step { kSaved = 0, kOpen, kFirstCommit, kFailedCommitSaved, kLostValue, kNotRetried };
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!freopen(log.c_str(), "w", stderr)) _exit(kOpen);
    setvbuf(stderr, nullptr, _IONBF, 0);  // _exit flushes nothing
    signal(SIGXFSZ, SIG_IGN);             // a write past the limit then fails with EFBIG
    std::string error;
    auto store = ProgressStore::Open(path, error);
    if (!store) _exit(kOpen);
    store->SetInt("SaveCoins", 1);
    store->Commit();
    if (store->HasUnsavedChanges()) _exit(kFirstCommit);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    rlimit full = limit;
    full.rlim_cur = test::fs::file_size(path + "-wal");
    setrlimit(RLIMIT_FSIZE, &full);
    for (int32_t coins = 2; coins <= 5; ++coins) {
      store->SetInt("SaveCoins", coins);
      store->Commit();
    }
    if (!store->HasUnsavedChanges() || store->TransactionCount() != 1) _exit(kFailedCommitSaved);
    if (store->GetInt("SaveCoins") != 5) _exit(kLostValue);
    setrlimit(RLIMIT_FSIZE, &limit);
    for (int i = 0; i < 64 && store->HasUnsavedChanges(); ++i) store->Commit();
    if (store->HasUnsavedChanges()) _exit(kNotRetried);
    _exit(kSaved);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kSaved) << ReadBytes(log);
  std::string warnings = ReadBytes(log);
  size_t first = warnings.find("could not save progress");
  EXPECT_NE(first, std::string::npos) << warnings;
  EXPECT_EQ(warnings.find("could not save progress", first + 1), std::string::npos) << warnings;
  OutsideClient reader(path);
  EXPECT_EQ(reader.Int("SELECT value FROM progress WHERE key = 'SaveCoins'"), 5);
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(ProgressStore, DefaultPathFollowsTheDataHomeAndMakesTheFolder) {
  TempDir dir;
  ScopedEnv home("HOME", dir / "home");
  struct Case {
    const char* dataHome;
    std::string expected;
  } const cases[] = {
      {"", dir / "home/.local/share/beastway/progress.sqlite3"},
      {"relative/ignored", dir / "home/.local/share/beastway/progress.sqlite3"},
      {nullptr, dir / "data/beastway/progress.sqlite3"},
  };
  for (const Case& c : cases) {
    ScopedEnv data("XDG_DATA_HOME", c.dataHome ? c.dataHome : dir / "data");
    SCOPED_TRACE(std::getenv("XDG_DATA_HOME"));
    EXPECT_EQ(ProgressStore::DefaultPath(), c.expected);
    EXPECT_TRUE(test::fs::is_directory(test::fs::path(c.expected).parent_path()));
  }
}

}  // namespace
}  // namespace bw
