// The SQLite file behind a ProgressStore: opening and checking it, setting a damaged one aside,
// and writing one frame's changes as one transaction. Only the store uses it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace bw {

class SaveLock;

class ProgressFile {
 public:
  struct Row {
    std::string key;
    int32_t value;
  };

  // Opens or creates the file and reads every row into `rows`. A damaged file (a value that is not
  // a whole number among them) is set aside with a warning and a fresh one made in its place; a
  // whole number beyond 32 bits is clamped with a warning. A file another program holds is waited
  // for up to `busyWaitMs`, then refused: nullptr and `error` filled; so is a path that is not a
  // regular file in a writable folder, a save another copy of the game has open (its SaveLock,
  // held for as long as the file is), and any other failure.
  static std::unique_ptr<ProgressFile> Open(const std::string& path, int busyWaitMs,
                                            std::vector<Row>& rows, std::string& error);
  ~ProgressFile();
  ProgressFile(const ProgressFile&) = delete;
  ProgressFile& operator=(const ProgressFile&) = delete;

  // One frame's changes: Begin, Put for each changed key, Finish. Any false leaves the transaction
  // to Abandon, which rolls it back so that nothing of the frame reaches the file.
  bool Begin();
  bool Put(std::string_view key, int32_t value);
  bool Finish();
  void Abandon();

  // How long a commit waits for another program's write lock.
  void SetBusyWait(int ms);
  const std::string& path() const { return path_; }
  // The SQLite message of the last failed call.
  const std::string& error() const { return error_; }
  // Transactions written since opening (not counting the check made while opening).
  int64_t transactions() const { return transactions_; }

 private:
  ProgressFile(std::string path, sqlite3* db, std::unique_ptr<SaveLock> lock);
  bool Prepare(std::string& error);
  bool Step(sqlite3_stmt* statement);

  std::string path_;
  std::unique_ptr<SaveLock> lock_;  // released after the connection closes
  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  std::string error_;
  int64_t transactions_ = 0;
};

}  // namespace bw
