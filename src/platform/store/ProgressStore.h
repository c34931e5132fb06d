// The saved progress: integers by case-sensitive string key that outlive the process, in one
// SQLite table, progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL), that any SQLite client can
// read or seed. Every value is held in memory; reads never touch the disk, and the frame loop's
// Commit writes a frame's changes as one transaction, so a killed process keeps whole frames.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

class EventLog;
class ProgressFile;

class ProgressStore {
 public:
  // How long opening waits for a file that another program is writing before refusing it.
  static constexpr int kDefaultBusyWaitMs = 3000;
  // How long the game's end keeps retrying a save that another program's lock holds up.
  static constexpr int kExitSaveWaitMs = 5000;

  using Values = std::vector<std::pair<std::string, int32_t>>;

  // A fresh store held only in memory (headless runs without --save): nothing touches disk.
  static std::unique_ptr<ProgressStore> InMemory();
  // One in memory that starts with these values, as if they were saved (a replay's start).
  static std::unique_ptr<ProgressStore> InMemory(const Values& values);
  // Opens (creating if needed) the SQLite file. A damaged file (not a database, failing its
  // integrity check, holding tables but no well-formed progress table, or a value that is not a
  // whole number) is renamed aside with a warning and an empty store is returned; a whole number
  // beyond 32 bits reads clamped, with a warning. A busy or locked file is waited for, then
  // refused: nullptr and `error` filled; so is a path that is not a regular file (or a new one) in
  // a folder the game can write in. A good save is never moved.
  static std::unique_ptr<ProgressStore> Open(const std::string& path, std::string& error);
  static std::unique_ptr<ProgressStore> Open(const std::string& path, std::string& error,
                                             int busyWaitMs);
  // $XDG_DATA_HOME/beastway/progress.sqlite3, else ~/.local/share/beastway/progress.sqlite3
  // (creates the folder).
  static std::string DefaultPath();

  // Writes what is still uncommitted, unless SaveBeforeExit has had its say.
  ~ProgressStore();
  ProgressStore(const ProgressStore&) = delete;
  ProgressStore& operator=(const ProgressStore&) = delete;

  bool HasKey(std::string_view key) const;
  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
  // Creates or replaces the value; setting the value already held does nothing at all.
  void SetInt(std::string_view key, int32_t value);
  // Called by the frame loop once per frame: writes this frame's changed values in one
  // transaction; no transaction and no disk write in a frame in which no value changed. A failed
  // write is reported once and retried by later commits, less often while it keeps failing (at
  // least every 64 commits); the values stay in memory meanwhile and closing tries once more.
  void Commit();
  // The last save, at the game's end: retries what is still unsaved for up to `waitMs` (another
  // program's lock, a full disk). False when values stay unsaved; `unsaved` then says which, with
  // their values, and why. The store writes nothing after it.
  bool SaveBeforeExit(int waitMs, std::string& unsaved);
  // Where "store" events go (may be null): a line when a value changes or a key is written for
  // the first time.
  void SetEvents(EventLog* events) { events_ = events; }

  // Every key and its value, in the store's key order.
  Values AllValues() const;
  // A replay watched inside the game plays on `values` held aside from the player's: reads and
  // writes see them, nothing reaches the file, and EndDetour puts the player's values back.
  void BeginDetour(const Values& values);
  void EndDetour();

  // True while values set since the last successful commit are not yet in the file.
  bool HasUnsavedChanges() const { return pending_ > 0; }
  // Transactions written to the file since opening (0 for a store in memory).
  int64_t TransactionCount() const;
  // The file's path; empty for a store in memory.
  const std::string& path() const;

 private:
  struct Entry {
    std::string key;
    int32_t value = 0;
    int32_t saved = 0;     // the value in the file (for a store in memory: at the last commit)
    bool inFile = false;   // the key has a row
    bool pending = false;  // set since the last commit
  };

  ProgressStore();
  // Sorted (by length, then bytes), so lookups by string_view need no allocation.
  std::vector<Entry>::const_iterator LowerBound(std::string_view key) const;
  std::vector<Entry>::const_iterator Find(std::string_view key) const;
  // Writes this frame's changes, or settles them when the file needs none; false when it failed.
  bool TryWrite();
  bool WriteChanges();
  void Settle();

  void SetAll(const Values& values);

  std::vector<Entry> entries_;
  int pending_ = 0;
  std::vector<Entry> detoured_;  // the player's values while a replay plays on others
  int detouredPending_ = 0;
  bool inDetour_ = false;
  EventLog* events_ = nullptr;
  std::unique_ptr<ProgressFile> file_;
  int failedCommits_ = 0;  // in a row
  int commitsToSkip_ = 0;  // before the next retry
  bool closed_ = false;    // SaveBeforeExit ran
};

}  // namespace bw
