// Replay files that were edited, cut short or damaged: each is refused before the race starts with
// exit status 2 and a message naming the file, the place of the wrong value and its field, never
// played on numbers the game cannot hold, hung on or read into memory whole when it is too big.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/app/ReplayFile.h"
#include "support/RunLimited.h"
#include "support/TestTable.h"

namespace bw {
namespace {

namespace fs = std::filesystem;

// One short idle race of Level1 kept as a replay: the file every case edits.
const std::string& RecordedReplay() {
  // Built on the first call and held for the rest of the process, so the recording run happens
  // once however many cases ask for it. Each case edits its own copy of the text.
  static const std::string text = [] {
    test::TempDir dir;
    std::string out;
    // A failed run yields an empty string, which callers can test for. gtest's ASSERT macros can't
    // be used here, since they need a function that returns void.
    if (test::RunBinary("--headless --scene Level1 --seconds 3 --replays " + dir.File("r"), &out) !=
        0)
      return std::string();
    // The folder starts with no races, so the one just run gets number 000001.
    return test::ReadFile(dir.File("r/race-000001.json"));
  }();
  return text;
}

void WriteText(const std::string& path, const std::string& text) {
  // The temporary stream is flushed and closed at the end of this statement, so the whole file is
  // on disk before a child process opens it. Binary mode keeps byte offsets equal to those in the
  // string, which the column checks rely on.
  std::ofstream(path, std::ios::binary) << text;
}

// One edit of the recording's text, made on the raw characters instead of on parsed JSON, so that
// numbers such as 18446744073709551615 or 1e308 reach the game exactly as spelled here.
struct DamagedReplay {
  const char* name;
  // Must occur in the recording; its first occurrence is the one replaced. Several rows quote
  // recorded values (180 frames, seed 1, no draws), so changing the recording run means changing
  // them too.
  const char* from;     // text of the recorded file
  // Where the recorded value is not known, the new one is put in front of it and the text stays
  // valid JSON: in PhysicsOwedOf1e308 the added "x" key takes over the old value.
  const char* to;       // what it becomes
  // The last place matters when a value repeats: DeltasThatAddUpPastARun writes 2000000000 twice,
  // and only the second is at fault, as the first leaves 2147483647 - 2000000000 = 147483647
  // frames.
  const char* mark;     // where in `to` the wrong value starts, its last such place ("": the
                        // file's start)
  const char* message;  // what the refusal says after the place
};

class DamagedReplays : public testing::TestWithParam<DamagedReplay> {};

TEST_P(DamagedReplays, AreRefusedWithTheFileThePlaceAndTheField) {
  const DamagedReplay& c = GetParam();
  const std::string& recorded = RecordedReplay();
  // Stops here when the recording run itself failed, instead of blaming the row's search text.
  ASSERT_FALSE(recorded.empty());
  const size_t at = recorded.find(c.from);
  // Has to stop the test: replace() throws when given npos as its position.
  ASSERT_NE(at, std::string::npos) << c.from;
  std::string text = recorded;
  // Offsets count from 0 and reported columns from 1. For DrawsAllOnes the mark "1844" lies 8
  // characters into the new text, so the expected column is at + 8 + 1.
  text.replace(at, std::string(c.from).size(), c.to);
  // A missing field is placed at the object that misses it: the file's first character.
  const size_t column = *c.mark ? at + std::string(c.to).rfind(c.mark) + 1 : 1;
  test::TempDir dir;
  const std::string file = dir.File("damaged.json");
  WriteText(file, text);
  test::RunResult run =
      test::RunLimited({"--headless", "--replay", file}, {}, dir.File("out"), 20, size_t{1} << 31);
  // Read back before the checks, so that a failing one can print what the game said.
  run.output = test::ReadFile(dir.File("out"));
  EXPECT_TRUE(run.Clean({2})) << run.Describe() << "\n" << run.output;
  // Searched for as a part of the output, so a row's message may stop early, as "draws: -1 is not
  // a whole number from 0 to" does before the upper limit.
  EXPECT_NE(run.output.find("--replay " + file + ": line 1, column " + std::to_string(column) +
                            ": " + c.message),
            std::string::npos)
      << run.output;
}

// The last argument names each case after its row. gtest needs these names to be unique and free
// of spaces and punctuation.
BW_TEST_TABLE(
    Replay, DamagedReplays,
    testing::Values(
        DamagedReplay{"DrawsAllOnes", "\"draws\":0", "\"draws\":18446744073709551615", "1844",
                      "draws: 18446744073709551615 is not a whole number from 0 to 50000000"},
        DamagedReplay{"DrawsMinusOne", "\"draws\":0", "\"draws\":-1", "-1",
                      "draws: -1 is not a whole number from 0 to"},
        DamagedReplay{"DrawsAsAFraction", "\"draws\":0", "\"draws\":2.5", "2.5",
                      "draws: 2.5 is not a whole number"},
        DamagedReplay{"FramesTwoToThe62", "\"frames\":180", "\"frames\":4611686018427387904",
                      "4611",
                      "frames: 4611686018427387904 is not a whole number from 0 to "
                      "2147483647"},
        DamagedReplay{"FramesOtherThanTheDeltas", "\"frames\":180", "\"frames\":181", "181",
                      "frames: 181 but the deltas cover 180"},
        DamagedReplay{"DeltaCountPastARun", "[0.016666666666666666,180]",
                      "[0.016666666666666666,4611686018427387904]", "4611",
                      "deltas/0/1: 4611686018427387904 is not a whole number from 1 to "
                      "2147483647"},
        DamagedReplay{"DeltasThatAddUpPastARun", "[0.016666666666666666,180]",
                      "[0.016666666666666666,2000000000],[0.016666666666666666,2000000000]",
                      "2000000000",
                      "deltas/1/1: 2000000000 is not a whole number from 1 to "
                      "147483647"},
        DamagedReplay{"DeltaOfZeroSeconds", "[0.016666666666666666,180]", "[0,180]", "0,",
                      "deltas/0/0: a frame's time step is more than 0 seconds"},
        DamagedReplay{"DeltaOf1e308Seconds", "[0.016666666666666666,180]", "[1e308,180]", "1e308",
                      "deltas/0/0: 1e+308 is not a number from 0 to 1"},
        DamagedReplay{"SeedOf1e308", "\"seed\":1", "\"seed\":1e308", "1e308",
                      "seed: 1e+308 is not a whole number from 0 to 18446744073709551615"},
        DamagedReplay{"HeldKeysOf1p8e19", "\"keys\":0", "\"keys\":1.8e19", "1.8e19",
                      "held/keys: 1.8e+19 is not a whole number from 0 to 255"},
        DamagedReplay{"HeldValueOf1e308", "\"sources\":[]",
                      "\"sources\":[[\"Horizontal\",\"pad\",1e308]]", "1e308",
                      "held/sources/0/2: 1e+308 is not a number from"},
        DamagedReplay{"SaveValuePast32Bits", "\"save\":{}", "\"save\":{\"Coins\":1e308}", "1e308",
                      "save/Coins: 1e+308 is not a whole number from -2147483648 to 2147483647"},
        DamagedReplay{"SaveIsANumber", "\"save\":{}", "\"save\":5", "5",
                      "save: 5 is not an object"},
        DamagedReplay{"ClassValuePast32Bits", "\"classValues\":{", "\"classValues\":{\"x\":1.8e19,",
                      "1.8e19", "classValues/x: 1.8e+19 is not a whole number"},
        DamagedReplay{"FirstFrameOfZero", "\"firstFrame\":1", "\"firstFrame\":0", "0",
                      "firstFrame: 0 is not a whole number from 1 to"},
        DamagedReplay{"PhysicsOwedOf1e308", "\"physicsOwed\":", "\"physicsOwed\":1e308,\"x\":",
                      "1e308", "physicsOwed: 1e+308 is not a number from 0 to 1"},
        DamagedReplay{"PoseOutsideAFloat", "\"poses\":[[", "\"poses\":[[1e308,0,0,0,0,0,1],[",
                      "1e308", "poses/0/0: 1e+308 is not a number from"},
        DamagedReplay{"UnknownAdAnswer", "\"ads\":\"ok\"", "\"ads\":\"maybe\"", "\"maybe",
                      "ads: \"maybe\" is no ad answer"},
        DamagedReplay{"InputEventWithoutAFrame", "\"input\":[]", "\"input\":[{\"key\":\"up\"}]",
                      "{\"key", "input/0: {\"key\":\"up\"}: needs a \"frame\" or an \"after\""},
        DamagedReplay{"DigestNotHex", "\"digest\":\"", "\"digest\":\"zz", "\"zz", "digest: \"zz"},
        DamagedReplay{"NoDraws", "\"draws\":0,", "", "", "the file: has no \"draws\""}),
    [](const testing::TestParamInfo<DamagedReplay>& info) { return std::string(info.param.name); });

TEST(Replay, AFileOverTheSizeLimitIsRefusedUnread) {
  test::TempDir dir;
  const std::string file = dir.File("huge.json");
  // The file begins with an unedited replay, so its size is what the refusal must rest on.
  WriteText(file, RecordedReplay());
  // One byte over the limit, 16777216 + 1 = 16777217, is the smallest size to be refused.
  fs::resize_file(file, Replay::kMaxBytes + 1);  // the rest is zeros, never read
  test::RunResult run =
      test::RunLimited({"--headless", "--replay", file}, {}, dir.File("out"), 20, size_t{1} << 31);
  run.output = test::ReadFile(dir.File("out"));
  EXPECT_TRUE(run.Clean({2})) << run.Describe();
  EXPECT_NE(run.output.find(file + ": 16777217 bytes, more than a replay may hold (16777216)"),
            std::string::npos)
      << run.output;
}

// Puts leftovers of several kinds in a folder, lets a short run keep its race there, then compares
// the complete list of names, so a file wrongly kept or wrongly removed both fail.
TEST(Replay, PartsLeftByAKilledWriteGoWhenTheFolderIsNextWritten) {
  test::TempDir dir;
  const std::string replays = dir.File("kept");
  fs::create_directories(replays);
  // Taken from the file clock because last_write_time() accepts only that clock's time points.
  const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const char* name : {"race-000007.json.part", "best-Level2.json.part"}) {
    WriteText(replays + "/" + name, "{\"replay\":1,\"bui");
    // Must follow the write, which would set the time back to now and make the part look like one
    // still being written.
    fs::last_write_time(replays + "/" + name, anHourAgo);
  }
  // A write still going on (just begun) and a file that is not the game's stay.
  WriteText(replays + "/race-000008.json.part", "{");
  WriteText(replays + "/notes.part", "mine");
  std::string out;
  // Five frames are enough for a race to be kept. It is numbered 000001 although parts numbered 7
  // and 8 are present.
  ASSERT_EQ(test::RunBinary("--headless --scene Level1 --frames 5 --replays " + replays, &out), 0)
      << out;
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(replays)) names.push_back(e.path().filename().string());
  // A directory iterator gives names in no set order.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{"notes.part", "race-000001.json", "race-000008.json.part"}));
  EXPECT_NE(out.find("race-000007.json.part, a replay whose writing was cut off"),
            std::string::npos)
      << out;
}

TEST(Replay, TimeStepsAreLookedUpByFrameAcrossTheirRuns) {
  Replay r;
  // Equal steps in a row join into one run: two of 0.5, three of 0.25 and one of 0.125 make the 3
  // runs expected below.
  for (double d : {0.5, 0.5, 0.25, 0.25, 0.25, 0.125}) r.AddFrame(d);
  ASSERT_EQ(r.deltas.size(), 3u);
  EXPECT_EQ(r.FrameCount(), 6);
  // The seventh entry, frame 6, is one past the last recorded frame: the lookup goes on giving the
  // last run's step.
  const double steps[] = {0.5, 0.5, 0.25, 0.25, 0.25, 0.125, 0.125};
  // The sum of the steps before each frame, e.g. frame 3: 0.5 + 0.5 + 0.25 = 1.25. All are sums of
  // powers of two, exact in a double, so they can be compared with EXPECT_EQ.
  const double before[] = {0, 0.5, 1.0, 1.25, 1.5, 1.75, 1.875};
  for (int64_t f = 0; f < 7; ++f) {
    EXPECT_EQ(r.DeltaAt(f), steps[f]) << "frame " << f;
    EXPECT_EQ(r.SecondsBefore(f), before[f]) << "frame " << f;
  }
  // Parsed from its text, the same lookups.
  std::string error;
  Replay back;
  r.scene = "Level1";
  // AddFrame is not relied on to set this field; parsing refuses a count that differs from what
  // the deltas cover.
  r.frames = r.FrameCount();
  ASSERT_TRUE(ParseReplayText(WriteReplayText(r), back, error)) << error;
  for (int64_t f = 0; f < 7; ++f) EXPECT_EQ(back.DeltaAt(f), steps[f]) << "frame " << f;
}

}  // namespace
}  // namespace bw
