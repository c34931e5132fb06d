// Files for the store's tests: raw bytes and SQLite access from outside the store, as another
// client of the player's save would have it.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/TestGame.h"

namespace bw::test {

namespace fs = std::filesystem;

// The eleven keys a save of the game holds.
inline constexpr const char* kElevenKeys[] = {
    "SaveCoins",       "TheCarSelectorNumberSave", "TheCarSelectNumber", "levelAt",
    "MooseNumberSave", "HeronNumberSave",          "GeckoNumberSave",    "BadgerNumberSave",
    "TapirNumberSave", "IbexNumberSave",           "StoatNumberSave",
};

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A plain SQLite connection to a store file.
class OutsideClient {
 public:
  explicit OutsideClient(const std::string& path) {
    EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
  }
  ~OutsideClient() { Close(); }
  // Leaves the -wal and -shm files behind, as a crashed writer would.
  void CloseWithoutCheckpoint() {
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    Close();
  }
  void Close() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
  }
  int Exec(const std::string& sql) {
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << sqlite3_errmsg(db_);
    return rc;
  }
  // The first column of the first row as text ("" when there is none).
  std::string Text(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db_);
    std::string text;
    if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0)) {
      text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
    return text;
  }
  int64_t Int(const std::string& sql) { return std::strtoll(Text(sql).c_str(), nullptr, 10); }

 private:
  sqlite3* db_ = nullptr;
};

inline void CreateProgressTable(OutsideClient& client) {
  client.Exec("CREATE TABLE progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
}

// Another process holds the file's write lock (an exclusive transaction) until the holder is
// destroyed, or for `holdMs` once it has the lock. Given a key to wait for, it locks only once a
// row with that key is in the file, as a program that locks the save while the game plays:
// Locked() then tells whether it got the lock and the key's value at that moment.
class LockHolder {
 public:
  struct Options {
    std::string afterKey;  // empty: lock at once (the constructor waits until it has)
    int holdMs = -1;       // below 0: until destroyed
  };
  explicit LockHolder(const std::string& path) : LockHolder(path, Options{}) {}
  LockHolder(const std::string& path, const Options& options) {
    int ready[2], release[2];
    EXPECT_EQ(pipe(ready), 0);
    EXPECT_EQ(pipe(release), 0);
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(release[1]);
      Hold(path, options, ready[1], release[0]);
    }
    close(ready[1]);
    close(release[0]);
    ready_ = ready[0];
    release_ = release[1];
    if (options.afterKey.empty()) {
      EXPECT_TRUE(Locked()) << "the other process could not lock the file";
    }
  }
  ~LockHolder() {
    (void)!write(release_, "x", 1);
    close(release_);
    close(ready_);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  // Waits for the other process's word: true when it holds (or held) the lock.
  bool Locked(int64_t* valueAtLock = nullptr) {
    if (!answered_) {
      answered_ = true;
      locked_ = read(ready_, &value_, sizeof value_) == sizeof value_;
    }
    if (valueAtLock) *valueAtLock = value_;
    return locked_;
  }

 private:
  [[noreturn]] static void Hold(const std::string& path, const Options& options, int ready,
                                int release) {
    sqlite3* db = nullptr;
    int64_t value = 0;
    bool locked = false;
    // A key to wait for: poll (for at most a minute) until the game has committed it.
    for (int tries = 0; !locked && tries < 60000; ++tries) {
      if (tries > 0) usleep(1000);
      if (!db && sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        db = nullptr;
        continue;
      }
      if (!options.afterKey.empty() && !Read(db, options.afterKey, value)) continue;
      if (sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) continue;
      locked = options.afterKey.empty() ? sqlite3_exec(db, "UPDATE progress SET value = value + 1",
                                                       nullptr, nullptr, nullptr) == SQLITE_OK
                                        : Read(db, options.afterKey, value);
      if (!locked) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      if (options.afterKey.empty()) break;
    }
    if (locked) (void)!write(ready, &value, sizeof value);
    close(ready);
    pollfd wait{release, POLLIN, 0};
    if (locked) {
      poll(&wait, 1, options.holdMs);
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    poll(&wait, 1, -1);  // the holder's word arrives on an open pipe, whenever it comes
    _exit(0);
  }
  static bool Read(sqlite3* db, const std::string& key, int64_t& value) {
    sqlite3_stmt* select = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db, "SELECT value FROM progress WHERE key = ?1", -1, &select, nullptr) ==
        SQLITE_OK) {
      sqlite3_bind_text(select, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      found = sqlite3_step(select) == SQLITE_ROW;
      if (found) value = sqlite3_column_int64(select, 0);
    }
    sqlite3_finalize(select);
    return found;
  }

  pid_t pid_ = -1;
  int ready_ = -1;
  int release_ = -1;
  bool answered_ = false;
  bool locked_ = false;
  int64_t value_ = 0;
};

}  // namespace bw::test
