#include "platform/store/ProgressFile.h"

#include <sqlite3.h>
#include <strings.h>

#include <algorithm>
#include <limits>
#include <optional>

#include "platform/core/Log.h"
#include "platform/store/BrowserStorage.h"
#include "platform/store/SaveLock.h"
#include "platform/store/SavePath.h"
#include "platform/store/SetAside.h"

namespace bw {
namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL)";
constexpr const char* kUpsert =
    "INSERT INTO progress(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";

// The shape of the progress table that other SQLite clients can rely on.
struct Column {
  const char* name;
  const char* type;
  int primaryKey;  // position in the primary key, 0 when not part of it
  bool notNull;    // NOT NULL required (the key's NOT NULL is implied by the game, not required)
};
constexpr Column kColumns[] = {
    {"key", "TEXT", 1, false},
    {"value", "INTEGER", 0, true},
};

enum class Verdict { Good, Damaged, Refused };
struct Outcome {
  Verdict verdict = Verdict::Good;
  std::string reason;
};

// Only damage moves a file aside; a busy file or any other failure refuses it and leaves it alone.
Outcome FromCode(sqlite3* db, int rc) {
  std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return {Verdict::Damaged, message};
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return {Verdict::Refused, "it is in use by another program (" + message + ")"};
    default:
      return {Verdict::Refused, message};
  }
}

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  int prepareCode() const { return rc_; }
  int Step() { return sqlite3_step(stmt_); }
  int Type(int column) const { return sqlite3_column_type(stmt_, column); }
  int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
  std::string Text(int column) const {
    const unsigned char* text = sqlite3_column_text(stmt_, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
                : std::string();
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_;
};

Outcome CheckIntegrity(sqlite3* db) {
  Statement check(db, "PRAGMA quick_check");
  if (check.prepareCode() != SQLITE_OK) return FromCode(db, check.prepareCode());
  int rc = check.Step();
  if (rc != SQLITE_ROW) return FromCode(db, rc);
  std::string first = check.Text(0);
  if (first != "ok") return {Verdict::Damaged, "integrity check failed: " + first};
  return {};
}

Outcome CheckShape(sqlite3* db) {
  Statement info(db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info('progress')");
  if (info.prepareCode() != SQLITE_OK) return FromCode(db, info.prepareCode());
  const Outcome wrong{Verdict::Damaged,
                      "its progress table does not have the columns "
                      "(key TEXT PRIMARY KEY, value INTEGER NOT NULL)"};
  size_t count = 0;
  int rc;
  while ((rc = info.Step()) == SQLITE_ROW) {
    if (count == std::size(kColumns)) return wrong;
    const Column& want = kColumns[count++];
    if (strcasecmp(info.Text(0).c_str(), want.name) != 0 ||
        strcasecmp(info.Text(1).c_str(), want.type) != 0 || info.Int(3) != want.primaryKey ||
        (want.notNull && info.Int(2) == 0)) {
      return wrong;
    }
  }
  if (rc != SQLITE_DONE) return FromCode(db, rc);
  return count == std::size(kColumns) ? Outcome{} : wrong;
}

// Makes sure the progress table is there with its shape. A file with only other tables is not
// ours, and neither is one whose "progress" is a view or an index: those stand where the table
// would be (SQLite names are case-insensitive).
Outcome CheckTables(sqlite3* db) {
  Statement objects(db,
                    "SELECT name, type FROM sqlite_master WHERE type = 'table' "
                    "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                    "OR type IN ('view', 'index') AND name = 'progress' COLLATE NOCASE");
  if (objects.prepareCode() != SQLITE_OK) return FromCode(db, objects.prepareCode());
  bool hasProgress = false;
  std::string other;
  int rc;
  while ((rc = objects.Step()) == SQLITE_ROW) {
    std::string name = objects.Text(0), type = objects.Text(1);
    if (strcasecmp(name.c_str(), "progress") == 0) {
      if (type != "table") {
        return {Verdict::Damaged, "its '" + name + "' is " + (type == "index" ? "an " : "a ") +
                                      type + ", not the progress table"};
      }
      hasProgress = true;
    } else if (other.empty()) {
      other = name;
    }
  }
  if (rc != SQLITE_DONE) return FromCode(db, rc);
  if (hasProgress) return CheckShape(db);
  if (!other.empty()) {
    return {Verdict::Damaged, "it holds other tables ('" + other + "') but no progress table"};
  }
  rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
  return rc == SQLITE_OK ? Outcome{} : FromCode(db, rc);
}

// A value the game's 32-bit integers cannot hold. A whole number out of range has a nearest value
// the game can hold: it is clamped, with a warning, and the file keeps the stored number until
// the game changes the value. Anything else (a text, a fraction, bytes) has no such value, and
// writing over it would lose what someone put there: the file counts as damaged and is set aside
// whole, as other damage is.
std::optional<Outcome> ReadValue(const Statement& select, const std::string& key, int32_t& value) {
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  switch (select.Type(1)) {
    case SQLITE_INTEGER:
      break;
    case SQLITE_BLOB:
      return Outcome{Verdict::Damaged, "progress key '" + key + "' holds bytes, not a number"};
    default:  // a text or a fraction (NOT NULL rules out a null)
      return Outcome{Verdict::Damaged, "progress key '" + key + "' holds '" + select.Text(1) +
                                           "', not a whole number"};
  }
  const int64_t stored = select.Int(1);
  value = static_cast<int32_t>(std::clamp(stored, kMin, kMax));
  if (value != stored) {
    Warn("progress key '" + key + "' holds " + std::to_string(stored) +
         ", beyond what the game can hold; it is read as " + std::to_string(value) +
         " (the file keeps " + std::to_string(stored) + " until the value changes)");
  }
  return std::nullopt;
}

Outcome LoadRows(sqlite3* db, std::vector<ProgressFile::Row>& rows) {
  Statement select(db, "SELECT key, value FROM progress");
  if (select.prepareCode() != SQLITE_OK) return FromCode(db, select.prepareCode());
  int rc;
  while ((rc = select.Step()) == SQLITE_ROW) {
    std::string key = select.Text(0);
    if (select.Type(0) != SQLITE_TEXT) {
      // The game writes only text keys, so it never writes over this row either.
      Warn("progress key '" + key + "' is not stored as text; the game does not read it");
      continue;
    }
    int32_t value = 0;
    if (auto damaged = ReadValue(select, key, value)) return *damaged;
    rows.push_back({std::move(key), value});
  }
  return rc == SQLITE_DONE ? Outcome{} : FromCode(db, rc);
}

// Closes a connection without a checkpoint, so the bytes of a file being refused or set aside stay
// as they were, its -wal included.
void CloseUntouched(sqlite3* db) {
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_close_v2(db);
}

// The check runs inside a write transaction: it waits for any other writer, and a file that only
// gets looked at is not changed (not even its journal mode) before it has passed.
Outcome OpenChecked(const std::string& path, int busyWaitMs, std::vector<ProgressFile::Row>& rows,
                    sqlite3*& db) {
  rows.clear();
  db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Outcome outcome;
  if (rc != SQLITE_OK) {
    outcome = FromCode(db, rc);
  } else {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyWaitMs);
    if (sqlite3_db_readonly(db, "main") == 1) {
      outcome = {Verdict::Refused, "it is read-only"};
    } else if ((rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr)) != SQLITE_OK) {
      outcome = FromCode(db, rc);
    } else {
      outcome = CheckIntegrity(db);
      if (outcome.verdict == Verdict::Good) outcome = CheckTables(db);
      if (outcome.verdict == Verdict::Good) outcome = LoadRows(db, rows);
      rc = sqlite3_exec(db, outcome.verdict == Verdict::Good ? "COMMIT" : "ROLLBACK", nullptr,
                        nullptr, nullptr);
      if (outcome.verdict == Verdict::Good && rc != SQLITE_OK) outcome = FromCode(db, rc);
    }
  }
  if (outcome.verdict == Verdict::Good) {
    const std::string journal = std::string("PRAGMA journal_mode=") + ProgressJournalMode();
    Statement wal(db, journal.c_str());
    rc = wal.prepareCode() == SQLITE_OK ? wal.Step() : wal.prepareCode();
    if (rc != SQLITE_ROW) {
      outcome = FromCode(db, rc);
    } else if (strcasecmp(wal.Text(0).c_str(), ProgressJournalMode()) != 0) {
      Warn("progress file '" + path + "' keeps journal mode " + wal.Text(0) + " (" +
           std::string(ProgressJournalMode()) + " unavailable here)");
    }
  }
  if (outcome.verdict == Verdict::Good) {
    rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) outcome = FromCode(db, rc);
  }
  if (outcome.verdict != Verdict::Good) {
    if (db) CloseUntouched(db);
    db = nullptr;
    rows.clear();
  }
  return outcome;
}

}  // namespace

std::unique_ptr<ProgressFile> ProgressFile::Open(const std::string& path, int busyWaitMs,
                                                 std::vector<Row>& rows, std::string& error) {
  if (std::string why = WhyNotASavePath(path); !why.empty()) {
    error = "cannot use '" + path + "' as the progress file: " + why;
    return nullptr;
  }
  // Before anything is read: another copy of the game could write it meanwhile.
  std::unique_ptr<SaveLock> lock = SaveLock::Take(path, error);
  if (!lock) return nullptr;
  // At most one set-aside: the fresh file made in its place must then pass.
  for (int attempt = 0; attempt < 2; ++attempt) {
    sqlite3* db = nullptr;
    Outcome outcome = OpenChecked(path, busyWaitMs, rows, db);
    if (outcome.verdict == Verdict::Good) {
      std::unique_ptr<ProgressFile> file(new ProgressFile(path, db, std::move(lock)));
      if (!file->Prepare(error)) return nullptr;
      return file;
    }
    if (outcome.verdict == Verdict::Refused || attempt > 0) {
      error = "cannot open the progress file '" + path + "': " + outcome.reason;
      return nullptr;
    }
    std::string whyNotMoved;
    std::string movedTo = SetAside(path, whyNotMoved);
    if (movedTo.empty()) {
      error = "the progress file '" + path + "' is damaged (" + outcome.reason + "), and " +
              whyNotMoved;
      return nullptr;
    }
    Warn("the progress file '" + path + "' is damaged (" + outcome.reason + "); moved it to '" +
         movedTo + "' and started with empty progress");
  }
  return nullptr;
}

ProgressFile::ProgressFile(std::string path, sqlite3* db, std::unique_ptr<SaveLock> lock)
    : path_(std::move(path)), lock_(std::move(lock)), db_(db) {}

ProgressFile::~ProgressFile() {
  for (sqlite3_stmt* statement : {begin_, upsert_, commit_, rollback_}) sqlite3_finalize(statement);
  sqlite3_close_v2(db_);
}

bool ProgressFile::Prepare(std::string& error) {
  struct {
    sqlite3_stmt** statement;
    const char* sql;
  } const table[] = {
      {&begin_, "BEGIN IMMEDIATE"},
      {&upsert_, kUpsert},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
  };
  for (const auto& entry : table) {
    if (sqlite3_prepare_v3(db_, entry.sql, -1, SQLITE_PREPARE_PERSISTENT, entry.statement,
                           nullptr) != SQLITE_OK) {
      error = "cannot prepare the progress file '" + path_ + "': " + sqlite3_errmsg(db_);
      return false;
    }
  }
  return true;
}

void ProgressFile::SetBusyWait(int ms) {
  sqlite3_busy_timeout(db_, ms);
}

bool ProgressFile::Step(sqlite3_stmt* statement) {
  int rc = sqlite3_step(statement);
  bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
  if (!ok) error_ = sqlite3_errmsg(db_);
  sqlite3_reset(statement);
  return ok;
}

bool ProgressFile::Begin() {
  return Step(begin_);
}

bool ProgressFile::Put(std::string_view key, int32_t value) {
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_int(upsert_, 2, value);
  return Step(upsert_);
}

bool ProgressFile::Finish() {
  if (!Step(commit_)) return false;
  ++transactions_;
  PersistCommittedSave();
  return true;
}

void ProgressFile::Abandon() {
  if (!sqlite3_get_autocommit(db_)) Step(rollback_);
}

}  // namespace bw
