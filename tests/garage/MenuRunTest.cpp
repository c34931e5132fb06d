// The shipped menu run as the real binary, headless, through its input script, events file and
// save file, with the save seeded and read by the sqlite3 client as any player's tool would.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/RunLimited.h"

namespace bw::test {
namespace {

namespace fs = std::filesystem;

// Drives the game binary as a child process and judges it by what it leaves on disk. A test may
// seed the save and write an input script, runs the binary to its exit or kills it, then searches
// the event lines and queries the stored rows. The fixture's temporary folder ties these steps
// together, so consecutive runs within one test continue from the same save. Seeding creates the
// table, so it has to come before the first run on that save.
class MenuRun : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_.File(name); }

  // One shell word, whatever the text holds.
  static std::string Quote(const std::string& s) {
    // Inside single quotes the shell treats every character literally except the quote itself, so
    // each one closes the word, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
  }

  // Runs the sqlite3 client on the save file and returns its output.
  std::string Sql(const std::string& sql) const {
    // The timeout lets the client wait up to five seconds for a locked database instead of failing
    // at once. Standard error is merged into the result, so an SQL error shows up as text the
    // callers can detect.
    std::string cmd =
        "sqlite3 -cmd '.timeout 5000' " + Quote(Path("save.sqlite3")) + " " + Quote(sql) + " 2>&1";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
      char buf[256];
      while (fgets(buf, sizeof buf, p)) out += buf;
      pclose(p);
    }
    return out;
  }
  void Seed(const std::vector<std::pair<std::string, int>>& values) const {
    std::string sql = "CREATE TABLE progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL);";
    for (auto& [key, value] : values)
      sql += "INSERT INTO progress VALUES('" + key + "'," + std::to_string(value) + ");";
    // CREATE and INSERT print nothing when they succeed, so any output is an error, including a
    // table that already exists.
    ASSERT_EQ(Sql(sql), "");
  }
  // The stored value, or nothing when the key has no row.
  std::optional<int> Stored(const std::string& key) const {
    std::string out = Sql("SELECT value FROM progress WHERE key='" + key + "';");
    if (out.empty()) return std::nullopt;
    size_t used = 0;
    int value = 0;
    // The output ends in a newline, at which stoi stops: "500\n" gives 500. An error message from
    // the client throws instead, which fails the test and returns 0.
    try {
      value = std::stoi(out, &used);
    } catch (const std::exception&) {
      ADD_FAILURE() << "sqlite3 said: " << out;
    }
    return value;
  }

  void WriteScript(const std::string& json) const { std::ofstream(Path("input.json")) << json; }

  std::vector<std::string> Args(int64_t frames, bool withSave, bool withScript) const {
    std::vector<std::string> args = {"--headless", "--frames", std::to_string(frames), "--events",
                                     Path("events.jsonl")};
    if (withSave) args.insert(args.end(), {"--save", Path("save.sqlite3")});
    if (withScript) args.insert(args.end(), {"--input", Path("input.json")});
    return args;
  }
  static pid_t Spawn(const std::vector<std::string>& args) { return SpawnBinary(args); }
  // Blocks until the game ends. Death by a signal gives -1, which no exit status can equal, as
  // those lie between 0 and 255.
  static int Run(const std::vector<std::string>& args) {
    int status = 0;
    waitpid(Spawn(args), &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // A file that does not exist yet reads as an empty string, so this can be polled while the game
  // is still starting.
  std::string Events() const {
    std::ifstream in(Path("events.jsonl"));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static bool Has(const std::string& events, const std::string& line) {
    return events.find(line) != std::string::npos;
  }

  TempDir dir_;
};

TEST_F(MenuRun, AFreshInstallOpensOnlyTheFirstLevelAndSavesZerosButNoLevel) {
  ASSERT_EQ(Run(Args(3, true, false)), 0);
  std::string events = Events();
  EXPECT_TRUE(Has(events, R"({"frame":1,"time":0.0167,"type":"scene","name":"Menu","index":0})"));
  for (int level = 2; level <= 6; ++level)
    EXPECT_TRUE(Has(events, R"({"frame":1,"time":0.0167,"type":"interactable","object":"Level)" +
                                std::to_string(level) + R"(Button","value":false})"))
        << level << "\n"
        << events;
  // Searches for the quoted name alone, so an event of whatever type about this button would fail
  // the test.
  EXPECT_FALSE(Has(events, "\"Level1Button\"")) << events;
  // The menu's mirrors create their keys with 0 in the first frame; "levelAt" is only read.
  for (const char* key : {"SaveCoins", "TheCarSelectorNumberSave", "MooseNumberSave",
                          "HeronNumberSave", "GeckoNumberSave", "BadgerNumberSave",
                          "TapirNumberSave", "IbexNumberSave", "StoatNumberSave"}) {
    EXPECT_TRUE(Has(events, std::string(R"({"frame":1,"time":0.0167,"type":"store","key":")") +
                                key + R"(","value":0})"))
        << key;
    EXPECT_EQ(Stored(key), 0) << key;
  }
  EXPECT_EQ(Stored("levelAt"), std::nullopt);
  // The nine keys checked above are the whole table, so a key newly written at start-up fails
  // here. The client ends its output with a newline.
  EXPECT_EQ(Sql("SELECT count(*) FROM progress;"), "9\n");
}

TEST_F(MenuRun, TheMenuReplacesTheCommandLinesCarWithTheStoredPosition) {
  std::vector<std::string> args = Args(2, true, false);
  args.insert(args.end(), {"--car", "5"});
  ASSERT_EQ(Run(args), 0);  // no stored position: the garage starts on the Bison
  EXPECT_FALSE(Has(Events(), "\"active\"")) << Events();
  EXPECT_EQ(Stored("TheCarSelectorNumberSave"), 0);

  // An UPDATE that matches no row also prints nothing; the check just above proves that the first
  // run created this row.
  ASSERT_EQ(Sql("UPDATE progress SET value=3 WHERE key='TheCarSelectorNumberSave';"), "");
  ASSERT_EQ(Run(args), 0);
  EXPECT_TRUE(Has(
      Events(), R"({"frame":1,"time":0.0167,"type":"active","object":"GeckoModel","value":true})"))
      << Events();
  EXPECT_EQ(Stored("TheCarSelectorNumberSave"), 3);
}

TEST_F(MenuRun, BuyingTheMooseIsStoredAndTheNextStartHidesItsLock) {
  // The price is 2,500, so 3,000 coins leave the 500 expected below.
  Seed({{"SaveCoins", 3000}});
  WriteScript(R"([{"frame":2,"click":"NextCar"},{"frame":4,"click":"MooseButton"},
                  {"frame":5,"click":"BuyConfirmButton"}])");
  ASSERT_EQ(Run(Args(6, true, true)), 0);
  std::string events = Events();
  EXPECT_TRUE(Has(
      events, R"({"frame":5,"time":0.0833,"type":"active","object":"MooseObject","value":false})"))
      << events;
  EXPECT_EQ(Stored("SaveCoins"), 500);
  EXPECT_EQ(Stored("MooseNumberSave"), 1);
  EXPECT_EQ(Stored("TheCarSelectorNumberSave"), 1);

  // No script this time: the hidden lock and the balance in frame 1 can only come from the save.
  ASSERT_EQ(Run(Args(2, true, false)), 0);
  events = Events();
  EXPECT_TRUE(Has(
      events, R"({"frame":1,"time":0.0167,"type":"active","object":"MooseObject","value":false})"))
      << events;
  EXPECT_TRUE(Has(
      events, R"({"frame":1,"time":0.0167,"type":"text","object":"MenuCoinText","value":" 500"})"))
      << events;
  EXPECT_EQ(Stored("SaveCoins"), 500);
}

// A process killed at any moment keeps the purchase whole: both the lowered balance and the flag,
// or neither.
TEST_F(MenuRun, AProcessKilledAroundAPurchaseKeepsBothChangesOrNeither) {
  WriteScript(R"([{"frame":2,"click":"NextCar"},{"frame":3,"click":"MooseButton"},
                  {"frame":3,"click":"BuyConfirmButton"}])");
  const std::string purchased = R"("type":"store","key":"MooseNumberSave","value":1})";
  int both = 0, neither = 0;
  for (int trial = 0; trial < 8; ++trial) {
    SCOPED_TRACE(trial);
    // SQLite's write-ahead log and shared-memory files can outlive a killed process. They must go
    // with the database, or an old log could be taken for part of the newly seeded one.
    fs::remove(Path("save.sqlite3"));
    fs::remove(Path("save.sqlite3-wal"));
    fs::remove(Path("save.sqlite3-shm"));
    fs::remove(Path("events.jsonl"));
    Seed({{"SaveCoins", 3000}});
    // So many frames that the run cannot finish by itself before the kill.
    pid_t pid = Spawn(Args(1'000'000'000, true, true));
    // A failed ASSERT returns from the test early, and this destructor then still kills and reaps
    // the child.
    struct Killer {  // never leaves the game running, whatever fails below
      pid_t pid;
      ~Killer() {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
    } killer{pid};
    if (trial == 0) {
      // Right after the purchase: its frame's events are flushed only after the frame's commit.
      for (int i = 0; i < 5000 && !Has(Events(), purchased); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ASSERT_TRUE(Has(Events(), purchased));
    } else {
      // At moments spread over start-up and the first frames.
      std::this_thread::sleep_for(std::chrono::microseconds(500 * trial * trial));
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // The child has been reaped and its pid may be reused, so the destructor must not signal it
    // again.
    killer.pid = 0;
    ASSERT_TRUE(WIFSIGNALED(status));

    std::optional<int> coins = Stored("SaveCoins"), flag = Stored("MooseNumberSave");
    bool bought = coins == 500 && flag == 1;
    // A missing flag counts as not bought, because a kill before the menu's first save leaves only
    // the seeded coins.
    bool notBought = coins == 3000 && flag.value_or(0) == 0;
    EXPECT_TRUE(bought || notBought)
        << "coins " << coins.value_or(-1) << ", flag " << flag.value_or(-1);
    // Only this trial waited for the purchase event, so only here is the outcome certain.
    if (trial == 0) {
      EXPECT_TRUE(bought);
    }
    both += bought;
    neither += notBought;
  }
  // The split depends on the machine's speed, so it is recorded in the test report and not
  // asserted.
  RecordProperty("bought", both);
  RecordProperty("notBought", neither);
}

}  // namespace
}  // namespace bw::test
