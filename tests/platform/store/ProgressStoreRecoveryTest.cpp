// Opening a save that is not in order: damaged files are set aside intact and the game starts
// empty; files that are only busy, or cannot be opened, are refused and left exactly as they were.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <functional>

#include "platform/store/ProgressStore.h"
#include "platform/store/StoreTestFiles.h"

namespace bw {
namespace {

using test::LockHolder;
using test::OutsideClient;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Also the beginning of each set-aside name, which is this name followed by ".damaged-" and a time
// stamp.
constexpr const char* kFile = "p.sqlite3";
constexpr int kShortWaitMs = 200;

// A database with enough rows for several pages, in the default (rollback) journal mode.
void WriteProgressDatabase(const std::string& path) {
  OutsideClient seed(path);
  // Must come before the table is created, since SQLite fixes the page size when the database is
  // first written. The truncated and scrambled cases below rely on pages of 1024 bytes.
  seed.Exec("PRAGMA page_size = 1024");
  test::CreateProgressTable(seed);
  // 400 keys of 24 characters are 9600 bytes of text alone, more than nine pages, so damage at the
  // fourth page lies well within the file.
  seed.Exec(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
      "INSERT INTO progress SELECT printf('key-%04d-padding-padding', i), i FROM n");
}

// One way to spoil a save: `make` writes the file at `path`, and a "-wal" beside it where the case
// needs one.
struct Damage {
  const char* what;
  std::function<void(const std::string& path)> make;
};

// The order matters: SetAsideKeepsItsRowsReadable takes entry 4, the highscores database, by its
// index.
const Damage kDamages[] = {
    {"garbage bytes",
     [](const std::string& path) {
       std::string bytes;
       while (bytes.size() < 8192) bytes += "this is not a database\n";
       WriteBytes(path, bytes);
     }},
    {"a few garbage bytes", [](const std::string& path) { WriteBytes(path, "hello"); }},
    {"a truncated database",
     [](const std::string& path) {
       WriteProgressDatabase(path);
       // The size is a whole number of 1024-byte pages, so half of it plus 100 always ends inside
       // a page. Fourteen pages, for example, would be cut to 7268 bytes: seven pages and 100
       // bytes.
       test::fs::resize_file(path, test::fs::file_size(path) / 2 + 100);
     }},
    {"a database with a scrambled page",
     [](const std::string& path) {
       WriteProgressDatabase(path);
       std::string bytes = ReadBytes(path);
       // Overwrites the first 64 bytes of the fourth page, where SQLite keeps that page's header.
       // The first page, with the file header and the schema, stays whole, so the file still looks
       // like a database until the damaged page is read.
       for (size_t i = 3 * 1024; i < 3 * 1024 + 64; ++i) bytes[i] = static_cast<char>(0xA5);
       WriteBytes(path, bytes);
     }},
    {"a database with other tables only, its newest rows still in the -wal",
     [](const std::string& path) {
       OutsideClient other(path);
       other.Exec("PRAGMA journal_mode = WAL");
       other.Exec("CREATE TABLE highscores(name TEXT, score INTEGER)");
       other.Exec("INSERT INTO highscores VALUES ('ann', 42)");
       // An ordinary close of the last connection would copy the log into the database and delete
       // it. Leaving it in place means the rows can be kept only if both files are moved together.
       other.CloseWithoutCheckpoint();
     }},
    {"a progress table of another shape",
     [](const std::string& path) {
       // The table has the right name but the columns name and score instead of key and value.
       OutsideClient other(path);
       other.Exec("CREATE TABLE progress(name TEXT, score REAL)");
       other.Exec("INSERT INTO progress VALUES ('SaveCoins', 1.5)");
     }},
    {"a progress view and no table",
     [](const std::string& path) {
       OutsideClient other(path);
       // The view answers a query for key and value just as the table would, so a successful read
       // does not prove that there is a table to write to.
       other.Exec("CREATE VIEW progress AS SELECT 'SaveCoins' AS key, 700 AS value");
     }},
    {"a progress view over another table",
     [](const std::string& path) {
       OutsideClient other(path);
       other.Exec("CREATE TABLE saved(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
       other.Exec("INSERT INTO saved VALUES ('SaveCoins', 700)");
       // Here a read would even return a stored 700, yet the test expects the store to start
       // without SaveCoins.
       other.Exec("CREATE VIEW progress AS SELECT key, value FROM saved");
     }},
    {"an index named progress",
     [](const std::string& path) {
       OutsideClient other(path);
       other.Exec("CREATE TABLE saved(key TEXT, value INTEGER)");
       // SQLite compares names without regard to case and keeps tables and indexes in one
       // namespace, so this index stands in the way of creating a table called progress.
       other.Exec("CREATE INDEX Progress ON saved(key)");
     }},
};

// Values the game cannot read as a whole number: nothing it could write in their place keeps them.
const std::pair<const char*, const char*> kNotWholeNumbers[] = {
    {"a text where a number belongs", "'lots'"},
    {"a fraction", "1.5"},
    {"bytes", "x'00ff'"},
};

// A "-wal" companion begins with the same prefix and is returned too. Callers take front() as the
// database itself, which relies on Names() listing it ahead of its companion.
std::vector<std::string> SetAsideNames(const TempDir& dir) {
  std::vector<std::string> names;
  for (const std::string& name : dir.Names()) {
    if (name.rfind(std::string(kFile) + ".damaged-", 0) == 0) names.push_back(name);
  }
  return names;
}

// Adds one database for each unreadable value to the fixed list. Each also holds a good row, as in
// ('levelAt', 3), ('SaveCoins', 1.5), to show that a single bad value sends the whole file aside
// rather than being skipped.
std::vector<Damage> AllDamages() {
  std::vector<Damage> all(std::begin(kDamages), std::end(kDamages));
  for (const auto& [what, value] : kNotWholeNumbers) {
    std::string sql =
        std::string("INSERT INTO progress VALUES ('levelAt', 3), ('SaveCoins', ") + value + ")";
    // The text is captured by value because the function runs after this loop, and its `sql`, have
    // ended.
    all.push_back({what, [sql](const std::string& path) {
                     OutsideClient other(path);
                     test::CreateProgressTable(other);
                     other.Exec(sql);
                   }});
  }
  return all;
}

TEST(ProgressStoreRecovery, SetsDamagedFilesAsideIntactAndStartsEmpty) {
  for (const Damage& damage : AllDamages()) {
    SCOPED_TRACE(damage.what);
    TempDir dir;
    const std::string path = dir / kFile;
    damage.make(path);
    // The contents are read before Open, as they are what the set-aside files must match byte for
    // byte.
    const std::string bytes = ReadBytes(path);
    const bool hasWal = test::fs::exists(path + "-wal");
    const std::string walBytes = hasWal ? ReadBytes(path + "-wal") : "";

    testing::internal::CaptureStderr();
    std::string error;
    auto store = ProgressStore::Open(path, error, kShortWaitMs);
    // The capture ends before the first ASSERT: googletest permits one capture at a time, and
    // leaving the test early would keep it active into the next one.
    std::string warnings = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(store) << error;
    // The three keys come from different cases; none may be carried over from the damaged file
    // into the new one.
    EXPECT_FALSE(store->HasKey("SaveCoins"));
    EXPECT_FALSE(store->HasKey("levelAt"));
    EXPECT_FALSE(store->HasKey("key-0001-padding-padding"));

    std::vector<std::string> moved = SetAsideNames(dir);
    ASSERT_FALSE(moved.empty());
    const std::string aside = dir / moved.front();
    EXPECT_EQ(ReadBytes(aside), bytes);
    EXPECT_EQ(test::fs::exists(aside + "-wal"), hasWal);
    if (hasWal) {
      EXPECT_EQ(ReadBytes(aside + "-wal"), walBytes);
    }
    // The warning has to give the full path of the moved file, so that the player can find it.
    EXPECT_NE(warnings.find(aside), std::string::npos) << warnings;

    // The fresh file at the original path is a working save.
    store->SetInt("SaveCoins", 5);
    // Commit is not called, so the value has to be in the file by the time the store is gone.
    // Closing it first also makes the next Open read from disk.
    store.reset();
    store = ProgressStore::Open(path, error, kShortWaitMs);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->GetInt("SaveCoins"), 5);
    // The second Open must find the new file in order and set nothing more aside.
    EXPECT_EQ(SetAsideNames(dir), moved);
  }
}

TEST(ProgressStoreRecovery, SetAsideKeepsItsRowsReadable) {
  TempDir dir;
  const std::string path = dir / kFile;
  // The highscores database, whose row is still in the "-wal".
  kDamages[4].make(path);
  testing::internal::CaptureStderr();
  std::string error;
  ASSERT_TRUE(ProgressStore::Open(path, error, kShortWaitMs)) << error;
  testing::internal::GetCapturedStderr();
  // SQLite looks for the log under the database's name plus "-wal", so finding 42 shows that the
  // companion was renamed to match its database.
  OutsideClient aside(dir / SetAsideNames(dir).front());
  EXPECT_EQ(aside.Int("SELECT score FROM highscores WHERE name = 'ann'"), 42);
}

// Local time in the form used in set-aside names. The decoys below stand in the way only while
// this agrees with the stamp the store makes.
std::string Stamp(std::time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

// A name already taken (by a file or a companion of one) is never overwritten: a counter follows.
TEST(ProgressStoreRecovery, NeverOverwritesAnEarlierSetAside) {
  TempDir dir;
  const std::string path = dir / kFile;
  std::vector<std::string> decoys;
  std::time_t now = std::time(nullptr);
  // The store takes its stamp a little later than `now`, so the names for three successive seconds
  // are occupied. For each, the plain name is a file and the name with "-2" has just a "-wal"
  // companion, which must also count as taken.
  for (int s = 0; s < 3; ++s) {
    decoys.push_back(path + ".damaged-" + Stamp(now + s));
    WriteBytes(decoys.back(), "earlier");
    WriteBytes(decoys.back() + "-2-wal", "earlier companion");
  }
  // Both rounds usually fall within the same second, so the second file has to avoid the first
  // one's name as well as the decoys.
  for (const char* garbage : {"first garbage", "second garbage"}) {
    WriteBytes(path, garbage);
    testing::internal::CaptureStderr();
    std::string error;
    // The store returned here is destroyed at the end of the statement, so the file is closed
    // before the next round writes garbage over it.
    EXPECT_TRUE(ProgressStore::Open(path, error, kShortWaitMs)) << error;
    testing::internal::GetCapturedStderr();
  }
  for (const std::string& decoy : decoys) {
    EXPECT_EQ(ReadBytes(decoy), "earlier");
    EXPECT_EQ(ReadBytes(decoy + "-2-wal"), "earlier companion");
  }
  std::vector<std::string> contents;
  for (const std::string& name : SetAsideNames(dir)) {
    std::string bytes = ReadBytes(dir / name);
    // The decoys share the prefix and are listed too; their text has no "garbage" and drops out
    // here.
    if (bytes.find("garbage") != std::string::npos) contents.push_back(bytes);
  }
  // Sorted by content, because which file gets which stamp and counter depends on the clock.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first garbage", "second garbage"}));
}

// SQLite treats a file of zero bytes as an empty database, so it counts as a new save and not as
// damage: nothing is moved and nothing is printed.
TEST(ProgressStoreRecovery, InitialisesAnEmptyOrMissingFileWithoutWarning) {
  for (bool zeroBytes : {true, false}) {
    SCOPED_TRACE(zeroBytes ? "zero-byte file" : "no file");
    TempDir dir;
    const std::string path = dir / kFile;
    if (zeroBytes) WriteBytes(path, "");
    testing::internal::CaptureStderr();
    std::string error;
    auto store = ProgressStore::Open(path, error, kShortWaitMs);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(store) << error;
    EXPECT_TRUE(SetAsideNames(dir).empty());
    // A separate connection reads while the store is still open, which shows that the table is
    // already in the file and not just in the store's memory.
    OutsideClient reader(path);
    EXPECT_EQ(reader.Int("SELECT count(*) FROM progress"), 0);
  }
}

TEST(ProgressStoreRecovery, RefusesAFileLockedByAnotherProcessAndLeavesItAlone) {
  for (bool wal : {false, true}) {
    SCOPED_TRACE(wal ? "write-ahead log" : "rollback journal");
    TempDir dir;
    const std::string path = dir / kFile;
    {
      // The inner block closes this connection before the bytes and names are recorded, so later
      // differences cannot come from its own closing.
      OutsideClient seed(path);
      if (wal) seed.Exec("PRAGMA journal_mode = WAL");
      test::CreateProgressTable(seed);
      seed.Exec("INSERT INTO progress VALUES ('SaveCoins', 700)");
    }
    const std::string bytes = ReadBytes(path);
    const std::vector<std::string> names = dir.Names();
    {
      // The lock lasts as long as this block. The error must name the file and give the lock as
      // the reason.
      LockHolder holder(path);
      std::string error;
      EXPECT_FALSE(ProgressStore::Open(path, error, kShortWaitMs));
      EXPECT_NE(error.find(path), std::string::npos) << error;
      EXPECT_NE(error.find("in use by another program"), std::string::npos) << error;
    }
    // A busy file is not a damaged one: no set-aside, no new companion and no changed byte may
    // remain.
    EXPECT_EQ(dir.Names(), names);
    EXPECT_EQ(ReadBytes(path), bytes);
    std::string error;
    // With the lock gone the same file opens with its value, so the refusal was for the moment
    // only.
    auto store = ProgressStore::Open(path, error, kShortWaitMs);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->GetInt("SaveCoins"), 700);
  }
}

// Each path that cannot hold a save is refused before SQLite makes anything beside it, with its
// own reason; only a lock is "in use by another program".
TEST(ProgressStoreRecovery, RefusesAPathThatCannotHoldASaveSayingWhy) {
  TempDir dir;
  test::fs::create_directory(dir / "folder");
  // An ordinary file which one case uses as if it were a folder.
  WriteBytes(dir / "plain", "");
  // SQLite names a rollback journal by adding "-journal" to the path, so opening /dev/null could
  // leave this file behind. Its earlier state is recorded because the machine may already have
  // one.
  const bool nullJournalBefore = test::fs::exists("/dev/null-journal");
  struct Case {
    std::string path;
    std::string says;
  } const cases[] = {
      {dir / "missing/p.sqlite3", "the folder '" + dir / "missing" + "' does not exist"},
      {dir / "folder", "'" + dir / "folder" + "' is a folder, not a file"},
      {dir / "plain/p.sqlite3", "Not a directory"},
      {"/dev/null", "'/dev/null' is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string error;
    EXPECT_FALSE(ProgressStore::Open(c.path, error, kShortWaitMs));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(error.find("in use"), std::string::npos) << error;
  }
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"folder", "plain"}));
  EXPECT_TRUE(test::fs::is_empty(dir / "folder"));
  EXPECT_EQ(test::fs::exists("/dev/null-journal"), nullJournalBefore);
}

// Runs `open` as an ordinary user (the superuser writes in read-only folders) and returns what it
// answered.
std::string AsOrdinaryUser(const std::function<std::string()>& open) {
  // An ordinary user is already bound by the permissions, so no child process is needed.
  if (geteuid() != 0) return open();
  int answer[2];
  EXPECT_EQ(pipe(answer), 0);
  pid_t child = fork();
  if (child == 0) {
    close(answer[0]);
    constexpr uid_t kNobody = 65534;
    // The group is changed first, because a process that has given up the superuser's id may no
    // longer change its group. If either call fails, the text returned matches none of the
    // expected reasons and the test fails.
    std::string text = setgid(kNobody) == 0 && setuid(kNobody) == 0 ? open() : "setuid failed";
    (void)!write(answer[1], text.data(), text.size());
    // Ends the child on the spot; returning would let it run the rest of the tests a second time
    // beside the parent.
    _exit(0);
  }
  // The parent must close its own writing end, or the read loop would never see the end of the
  // pipe.
  close(answer[1]);
  std::string text;
  char buf[512];
  for (ssize_t n; (n = read(answer[0], buf, sizeof buf)) > 0;) text.append(buf, n);
  close(answer[0]);
  // Waits after reading, since a child blocked on a full pipe would never finish, and clears away
  // its process entry.
  waitpid(child, nullptr, 0);
  return text;
}

TEST(ProgressStoreRecovery, RefusesAReadOnlyFolderOrFile) {
  TempDir dir;
  // Others receive the right to pass through the folder, without which the ordinary user could not
  // reach the files below and would fail for a different reason.
  test::fs::permissions(dir / "", test::fs::perms::owner_all | test::fs::perms::group_exec |
                                      test::fs::perms::others_exec);
  test::fs::create_directory(dir / "ro");
  WriteBytes(dir / "ro/old.sqlite3", "");
  // Writable by everyone, so that the refusal of old.sqlite3 can come only from its folder, where
  // SQLite would have to create its journal. The file is made before the folder loses its write
  // permission.
  test::fs::permissions(dir / "ro/old.sqlite3", test::fs::perms::all);
  test::fs::permissions(dir / "ro", test::fs::perms::owner_read | test::fs::perms::owner_exec |
                                        test::fs::perms::others_read |
                                        test::fs::perms::others_exec);
  const std::string readOnlyFile = dir / "ro.sqlite3";
  WriteBytes(readOnlyFile, "");
  test::fs::permissions(readOnlyFile, test::fs::perms::owner_read | test::fs::perms::others_read);
  struct Case {
    std::string path;
    std::string says;
  } const cases[] = {
      {dir / "ro/new.sqlite3", "the folder '" + dir / "ro" + "' is read-only"},
      {dir / "ro/old.sqlite3", "the folder '" + dir / "ro" + "' is read-only"},
      {readOnlyFile, "the file '" + readOnlyFile + "' cannot be written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The answer travels as text because a store opened in the child could not be handed to the
    // parent. "opened" matches no expected reason, so a successful Open fails the case.
    std::string error = AsOrdinaryUser([&] {
      std::string why;
      return ProgressStore::Open(c.path, why, kShortWaitMs) ? std::string("opened") : why;
    });
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  // Write permission is given back because files in a read-only folder cannot be deleted when the
  // temporary folder is cleared.
  test::fs::permissions(dir / "ro", test::fs::perms::owner_all);
  EXPECT_EQ(test::fs::directory_iterator(dir / "ro")->path().filename(), "old.sqlite3");
}

}  // namespace
}  // namespace bw
