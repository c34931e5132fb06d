/*
 * Holds progress as entries in one sorted vector, so reads are binary searches that never touch
 * the file. SetInt changes memory and marks the entry pending; Commit later writes the pending
 * entries in one transaction, and a failed write leaves them pending for another try. A detour
 * swaps in a temporary set of values that never reaches the file, and ending it brings back the
 * player's entries with their pending count. SaveBeforeExit makes the last attempt and closes the
 * store to further commits.
 */
#include "platform/store/ProgressStore.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/core/EventLog.h"
#include "platform/core/Log.h"
#include "platform/store/ProgressFile.h"

namespace bw {
namespace {

// A commit waits only briefly for another writer; the next frame retries.
constexpr int kCommitBusyWaitMs = 20;
// A failing file is retried less and less often, down to once every 2^6 commits.
constexpr int kLongestRetryShift = 6;

// A key missing from the file is written even when its value equals `saved`, which is just 0 for a
// new entry.
bool NeedsWrite(bool inFile, int32_t value, int32_t saved) {
  return !inFile || value != saved;
}

// The entries' order: by length, then bytes. Most comparisons end at the length.
bool KeyBefore(std::string_view a, std::string_view b) {
  // "zz" comes before "abc" because 2 < 3. Sorting and lookup must share this order, or the binary
  // search misses keys.
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

}  // namespace

ProgressStore::ProgressStore() = default;

ProgressStore::~ProgressStore() {
  // Puts the player's entries and pending count back first, since the check below must see those
  // and not the detour's.
  EndDetour();
  if (file_ && pending_ > 0 && !closed_) {
    file_->SetBusyWait(kDefaultBusyWaitMs);
    // Without this reset, Commit could count down a skip and return without writing.
    commitsToSkip_ = 0;
    Commit();
  }
}

std::unique_ptr<ProgressStore> ProgressStore::InMemory() {
  return std::unique_ptr<ProgressStore>(new ProgressStore());
}

std::unique_ptr<ProgressStore> ProgressStore::InMemory(const Values& values) {
  std::unique_ptr<ProgressStore> store(new ProgressStore());
  store->SetAll(values);
  return store;
}

// Entries start as already saved and not pending, so loading them causes no write until SetInt
// changes one.
void ProgressStore::SetAll(const Values& values) {
  entries_.clear();
  entries_.reserve(values.size());
  for (const auto& [key, value] : values) entries_.push_back({key, value, value, true, false});
  std::sort(entries_.begin(), entries_.end(),
            [](const Entry& a, const Entry& b) { return KeyBefore(a.key, b.key); });
  // A key given twice keeps its first value, as the file's primary key would.
  entries_.erase(std::unique(entries_.begin(), entries_.end(),
                             [](const Entry& a, const Entry& b) { return a.key == b.key; }),
                 entries_.end());
  pending_ = 0;
}

ProgressStore::Values ProgressStore::AllValues() const {
  Values values;
  values.reserve(entries_.size());
  for (const Entry& e : entries_) values.emplace_back(e.key, e.value);
  return values;
}

void ProgressStore::BeginDetour(const Values& values) {
  // Starting a second detour without ending the first would overwrite the set-aside player entries
  // with the first detour's values.
  if (inDetour_) EndDetour();
  detoured_ = std::move(entries_);
  detouredPending_ = pending_;
  inDetour_ = true;
  SetAll(values);
}

void ProgressStore::EndDetour() {
  if (!inDetour_) return;
  entries_ = std::move(detoured_);
  detoured_.clear();
  pending_ = detouredPending_;
  inDetour_ = false;
}

std::unique_ptr<ProgressStore> ProgressStore::Open(const std::string& path, std::string& error) {
  return Open(path, error, kDefaultBusyWaitMs);
}

std::unique_ptr<ProgressStore> ProgressStore::Open(const std::string& path, std::string& error,
                                                   int busyWaitMs) {
  std::vector<ProgressFile::Row> rows;
  std::unique_ptr<ProgressFile> file = ProgressFile::Open(path, busyWaitMs, rows, error);
  if (!file) return nullptr;
  // Opening may wait for `busyWaitMs`, but commits use the short wait from here on.
  file->SetBusyWait(kCommitBusyWaitMs);
  std::unique_ptr<ProgressStore> store(new ProgressStore());
  store->file_ = std::move(file);
  store->entries_.reserve(rows.size());
  for (ProgressFile::Row& row : rows) {
    store->entries_.push_back({std::move(row.key), row.value, row.value, true, false});
  }
  // The rows are selected without an ORDER BY, so the order LowerBound relies on is made here.
  std::sort(store->entries_.begin(), store->entries_.end(),
            [](const Entry& a, const Entry& b) { return KeyBefore(a.key, b.key); });
  return store;
}

std::string ProgressStore::DefaultPath() {
  namespace fs = std::filesystem;
  fs::path base;
  // The XDG rules ignore a relative XDG_DATA_HOME.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    // Falls back from HOME to the user's account entry, then to the current folder.
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      const passwd* user = getpwuid(getuid());
      home = user ? user->pw_dir : ".";
    }
    base = fs::path(home) / ".local" / "share";
  }
  fs::path folder = base / "beastway";
  std::error_code ignored;  // Open reports a folder that could not be made.
  fs::create_directories(folder, ignored);
  return (folder / "progress.sqlite3").string();
}

std::vector<ProgressStore::Entry>::const_iterator ProgressStore::LowerBound(
    std::string_view key) const {
  return std::lower_bound(entries_.begin(), entries_.end(), key,
                          [](const Entry& e, std::string_view k) { return KeyBefore(e.key, k); });
}

std::vector<ProgressStore::Entry>::const_iterator ProgressStore::Find(std::string_view key) const {
  auto it = LowerBound(key);
  return it != entries_.end() && it->key == key ? it : entries_.end();
}

bool ProgressStore::HasKey(std::string_view key) const {
  return Find(key) != entries_.end();
}

int32_t ProgressStore::GetInt(std::string_view key, int32_t defaultValue) const {
  auto it = Find(key);
  return it != entries_.end() ? it->value : defaultValue;
}

void ProgressStore::SetInt(std::string_view key, int32_t value) {
  // LowerBound returns a const iterator; the offset turns it into a mutable one at the same place,
  // which is also where a new key must be inserted to keep the order.
  auto it = entries_.begin() + (LowerBound(key) - entries_.begin());
  if (it != entries_.end() && it->key == key) {
    // Setting an equal value is neither logged nor marked pending.
    if (it->value == value) return;
    it->value = value;
  } else {
    it = entries_.insert(it, Entry{std::string(key), value, 0, false, false});
  }
  // `pending_` counts entries, not calls: two changes to one key before a commit add 1.
  if (!it->pending) {
    it->pending = true;
    ++pending_;
  }
  if (events_) events_->Store(key, value);
}

void ProgressStore::Commit() {
  if (pending_ == 0 || closed_) return;
  if (commitsToSkip_ > 0) {
    --commitsToSkip_;
    return;
  }
  if (!TryWrite()) {
    if (failedCommits_ == 0) {
      Warn("could not save progress to '" + file_->path() + "': " + file_->error() +
           "; keeping it in memory and retrying");
    }
    // The third failure in a row gives (1 << 2) - 1 = 3, so three commits return early and the
    // fourth tries again. From the seventh on, the capped shift gives 63.
    ++failedCommits_;
    // Retry at once, then after 1, 3, 7, ... commits, at most every 64 (about a second).
    commitsToSkip_ = (1 << std::min(failedCommits_ - 1, kLongestRetryShift)) - 1;
    return;
  }
  if (failedCommits_ > 0) Warn("progress saved to '" + file_->path() + "' again");
  failedCommits_ = 0;
}

// Returns true when nothing is left to write, even if no transaction was needed. On failure the
// pending flags stay set, so the next attempt covers the same changes plus newer ones.
bool ProgressStore::TryWrite() {
  bool anyChange = std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) {
    return e.pending && NeedsWrite(e.inFile, e.value, e.saved);
  });
  // A store in memory, a replay's detour, or a frame whose values all went back to what the file
  // holds.
  if (!file_ || inDetour_ || !anyChange) {
    Settle();
    return true;
  }
  if (!WriteChanges()) {
    // A failed Put or Finish can leave the transaction open, and it must be rolled back before the
    // next Begin.
    file_->Abandon();
    return false;
  }
  Settle();
  return true;
}

bool ProgressStore::SaveBeforeExit(int waitMs, std::string& unsaved) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);
  EndDetour();  // the player's own values are what is saved
  // From now on Commit does nothing, and the destructor makes no second attempt. The loop calls
  // TryWrite directly, past both this flag and the retry skips.
  closed_ = true;
  // The lock's wait happens inside SQLite; other failures (a full disk) are retried every 50 ms.
  while (pending_ > 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // SQLite gets the whole remaining time to wait for the lock. With `waitMs` 0 there is still
    // one attempt, without waiting.
    if (file_) file_->SetBusyWait(static_cast<int>(std::max<int64_t>(left, 0)));
    if (TryWrite()) break;
    if (left <= 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<int64_t>(left, 50)));
  }
  if (pending_ == 0) {
    if (failedCommits_ > 0) Warn("progress saved to '" + file_->path() + "' again");
    return true;
  }
  // Getting here means `file_` is set, because without a file TryWrite settles everything at once.
  std::string values;
  for (const Entry& e : entries_) {
    // Leaves out pending keys whose value went back to what the file holds, as nothing of theirs
    // is lost.
    if (!e.pending || !NeedsWrite(e.inFile, e.value, e.saved)) continue;
    values += (values.empty() ? "" : ", ") + e.key + " = " + std::to_string(e.value);
  }
  unsaved = "progress not saved to '" + file_->path() + "' after " + std::to_string(waitMs) +
            " ms of retrying (" + file_->error() + "); lost: " + values;
  return false;
}

bool ProgressStore::WriteChanges() {
  if (!file_->Begin()) return false;
  for (const Entry& e : entries_) {
    // Stops at the first failure and leaves the rollback to TryWrite.
    if (e.pending && NeedsWrite(e.inFile, e.value, e.saved) && !file_->Put(e.key, e.value)) {
      return false;
    }
  }
  return file_->Finish();
}

void ProgressStore::Settle() {
  for (Entry& e : entries_) {
    if (!e.pending) continue;
    e.saved = e.value;
    // Without a file the flag stays as it was, so a new key in a memory store is not recorded as
    // being in a file.
    e.inFile = e.inFile || file_ != nullptr;
    e.pending = false;
  }
  pending_ = 0;
}

int64_t ProgressStore::TransactionCount() const {
  return file_ ? file_->transactions() : 0;
}

const std::string& ProgressStore::path() const {
  // Static so that the returned reference stays valid when there is no file.
  static const std::string none;
  return file_ ? file_->path() : none;
}

}  // namespace bw
