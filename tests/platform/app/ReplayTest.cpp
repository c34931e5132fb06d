// Races kept as replays and played again: the same events file as the race recorded, byte for
// byte, across a run of several scenes; a replay that no longer plays the same stops and says
// so; the replays folder keeps the newest races and the best of each level.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/app/ReplayFile.h"
#include "support/TestGame.h"

namespace bw {
namespace {

namespace fs = std::filesystem;

// The lines of `live` from the replay's first line (its scene line) on, as many as it has.
std::vector<std::string> SliceOf(const std::vector<std::string>& live,
                                 const std::vector<std::string>& replay) {
  if (replay.empty()) return {};
  auto first = std::find(live.begin(), live.end(), replay[0]);
  if (first == live.end()) return {};
  size_t n = std::min<size_t>(replay.size(), live.end() - first);
  return {first, first + static_cast<long>(n)};
}

std::vector<std::string> Races(const std::string& folder) {
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Replay, RacesOfARunReplayToTheSameEventsAndOneThatPartsSaysSo) {
  test::TempDir dir;
  // From the garage menu into Level1 (won on autopilot), then into Level2 until the run ends.
  std::string out;
  ASSERT_EQ(test::RunBinary("--headless --autopilot --seconds 110 --input " +
                                std::string(BEASTWAY_TEST_DATA) + "/levels/full_run.json --save " +
                                dir.File("p.sqlite3") + " --events " + dir.File("live.jsonl"),
                            &out),
            0)
      << out;
  auto live = test::Lines(test::ReadFile(dir.File("live.jsonl")));
  std::string replays = dir.path() + "/replays";
  std::vector<std::string> races;
  for (const std::string& name : Races(replays))
    if (name.rfind("race-", 0) == 0) races.push_back(name);
  ASSERT_GE(races.size(), 2u);
  EXPECT_EQ(races[0], "race-000001.json");
  EXPECT_TRUE(fs::exists(replays + "/best-Level1.json"));
  for (const std::string& race : races) {
    std::string file = replays + "/" + race;
    ASSERT_EQ(
        test::RunBinary("--headless --replay " + file + " --events " + dir.File("r.jsonl"), &out),
        0)
        << race << ": " << out;
    auto replayed = test::Lines(test::ReadFile(dir.File("r.jsonl")));
    ASSERT_GT(replayed.size(), 100u) << race;
    EXPECT_EQ(replayed, SliceOf(live, replayed)) << race;
  }
  Replay won;
  std::string error;
  ASSERT_TRUE(LoadReplay(replays + "/race-000001.json", won, error)) << error;
  EXPECT_EQ(won.scene, "Level1");
  EXPECT_TRUE(won.won);
  EXPECT_GT(won.firstFrame, 10);  // the menu's frames came first
  EXPECT_NEAR(won.raceSeconds, 40, 3);
  EXPECT_EQ(won.lapPointTimes.size(), 1u);  // Level1's one lap point
  EXPECT_GT(won.poses.size(), 400u);

  // Steering hard left for half a second from frame 1200 on: the race parts from the recording,
  // and the replay stops within a second of it, saying so.
  for (auto& e : won.input)
    if (e.contains("axis") && e["frame"].get<int64_t>() >= won.firstFrame + 1200 &&
        e["frame"].get<int64_t>() < won.firstFrame + 1230)
      e["value"] = -1.0;
  ASSERT_TRUE(SaveReplay(dir.File("changed.json"), won, error)) << error;
  EXPECT_EQ(test::RunBinary("--headless --replay " + dir.File("changed.json") + " --events " +
                                dir.File("c.jsonl"),
                            &out),
            7);
  EXPECT_NE(out.find("no longer plays the same"), std::string::npos) << out;
  auto parted = test::Lines(test::ReadFile(dir.File("c.jsonl")));
  ASSERT_FALSE(parted.empty());
  int64_t lastFrame = nlohmann::json::parse(parted.back())["frame"].get<int64_t>();
  EXPECT_GE(lastFrame, won.firstFrame + 1200);
  EXPECT_LT(lastFrame, won.firstFrame + 1260);  // the first check after the change

  // Bad replay files are refused before anything runs.
  test::ReadFile(dir.File("none.json"));
  std::ofstream(dir.File("other.json")) << R"({"replay": 9})";
  EXPECT_EQ(test::RunBinary("--headless --replay " + dir.File("other.json"), &out), 2);
  EXPECT_NE(out.find("a replay of another format"), std::string::npos) << out;
  EXPECT_EQ(test::RunBinary("--headless --replay " + dir.File("none.json"), &out), 2);
  EXPECT_NE(out.find("cannot be read"), std::string::npos) << out;
}

TEST(Replay, ARaceSteeredByKeyTapsReplaysToTheSameEvents) {
  // The keys' steering eases in and out from the held keys alone, so the replay, fed the same
  // presses, steers along the same path: taps, a swap from right to left while both are held.
  test::TempDir dir;
  const std::string script =
      std::string(BEASTWAY_TEST_DATA) + "/replays/level1-key-taps-input.json";
  std::string out;
  ASSERT_EQ(
      test::RunBinary("--headless --scene Level1 --seconds 13 --input " + script + " --save " +
                          dir.File("p.sqlite3") + " --events " + dir.File("live.jsonl"),
                      &out),
      0)
      << out;
  const std::string race = dir.path() + "/replays/race-000001.json";
  ASSERT_TRUE(fs::exists(race));
  ASSERT_EQ(
      test::RunBinary("--headless --replay " + race + " --events " + dir.File("r.jsonl"), &out), 0)
      << out;
  auto live = test::Lines(test::ReadFile(dir.File("live.jsonl")));
  auto replayed = test::Lines(test::ReadFile(dir.File("r.jsonl")));
  ASSERT_GT(replayed.size(), 100u);
  EXPECT_EQ(replayed, SliceOf(live, replayed));
}

TEST(Replay, TheFolderKeepsTheNewestRacesAndTheBestOfEachLevel) {
  test::TempDir dir;
  std::string replays = dir.path() + "/kept";
  std::string out;
  ASSERT_EQ(test::RunBinary(
                "--headless --scene Level1 --autopilot --seconds 45 --replays " + replays, &out),
            0)
      << out;
  for (int i = 0; i < 20; ++i)
    ASSERT_EQ(test::RunBinary("--headless --scene Level1 --frames 5 --replays " + replays, &out), 0)
        << out;
  auto names = Races(replays);
  ASSERT_EQ(names.size(), 21u);
  EXPECT_EQ(names.front(), "best-Level1.json");  // the one win, kept though its race is not
  EXPECT_EQ(names[1], "race-000002.json");
  EXPECT_EQ(names.back(), "race-000021.json");
  Replay best;
  std::string error;
  ASSERT_TRUE(LoadReplay(replays + "/best-Level1.json", best, error)) << error;
  EXPECT_TRUE(best.won);
  // A headless run with no save and no --replays folder keeps nothing anywhere.
  EXPECT_EQ(test::RunBinary("--headless --scene Level1 --frames 5", &out,
                            "HOME=" + dir.path() + " XDG_DATA_HOME="),
            0);
  EXPECT_FALSE(fs::exists(dir.path() + "/.local"));
}

}  // namespace
}  // namespace bw
