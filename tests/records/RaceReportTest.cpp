// The race report on the shipped Level1, in process, and its `--report` flag on the binary: what
// it counts (stuck windows, laps, passes of the finish, the wrong way, moving before the start)
// and the file it writes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ai/Autopilot.h"
#include "platform/scene/Scene.h"
#include "race/CarRecovery.h"
#include "records/RaceReport.h"
#include "support/TestGame.h"

namespace bw {
namespace {

constexpr int kLevel1 = 1;
using test::kClockStartFrame;

struct ReportRun {
  std::unique_ptr<Game> game = test::MakeGame(BEASTWAY_SOURCE_CONTENT_DIR);
  RaceReport report;
  Autopilot autopilot;
  bool drive = false;
  const char* hold = nullptr;  // a pedal held from frame 3

  void Run(int64_t frames) {
    for (int64_t f = 0; f < frames; ++f)
      game->RunFrame([this](Game& g) {
        if (hold && g.time().frame == 3) g.PressWidget(hold);
        if (drive) autopilot.Apply(g.scene(), g);
        report.Observe(g.scene());
      });
  }
  void Release(const char* pedal) { game->ReleaseWidget(pedal); }
  const CarRaceRecord& Car(const std::string& name) const {
    for (const CarRaceRecord& c : report.races().back().cars)
      if (c.name == name) return c;
    throw std::runtime_error("no car " + name);
  }
  const CarRaceRecord& Player() const {
    for (const CarRaceRecord& c : report.races().back().cars)
      if (c.player) return c;
    throw std::runtime_error("no player");
  }
};

TEST(RaceReport, OpponentsWaitOnTheGridAndAnIdlePlayerIsStuckWhileTheClockRuns) {
  ReportRun run;
  ASSERT_TRUE(run.game->StartScene(kLevel1));
  const int64_t raceFrames = 6 * 60;
  run.Run(kClockStartFrame + raceFrames);
  ASSERT_EQ(run.report.races().size(), 1u);
  const RaceRecord& race = run.report.races()[0];
  EXPECT_EQ(race.scene, "Level1");
  EXPECT_EQ(race.frames, kClockStartFrame + raceFrames);
  ASSERT_EQ(race.cars.size(), 4u);  // three opponents, then the player
  for (const char* name : {"Opponent1", "Opponent2", "Opponent3"}) {
    SCOPED_TRACE(name);
    const CarRaceRecord& c = run.Car(name);
    EXPECT_FALSE(c.player);
    EXPECT_LT(c.movedBeforeStart, 0.05);  // held through "3-2-1"
    EXPECT_GT(c.distance, 30);            // and away once the clock runs
    EXPECT_EQ(c.stuckEpisodes, 0);
    EXPECT_EQ(c.wrongWaySeconds, 0);
    EXPECT_EQ(c.laps, 0);
    EXPECT_EQ(c.finishFrame, -1);
  }
  const CarRaceRecord& p = run.Player();
  EXPECT_LT(p.distance + p.movedBeforeStart, 0.05);
  // Still for the whole 6 s of the running clock: one episode, from the first full window.
  EXPECT_EQ(p.stuckEpisodes, 1);
  EXPECT_NEAR(p.stuckSeconds, 6.0, 0.2);
  EXPECT_EQ(p.laps, 0);
  EXPECT_EQ(p.recoveries, 0);

  // A put-back is counted from the car's own recovery, and its jump is no distance driven.
  SceneObject* player = run.game->scene()->Find(p.name);
  ASSERT_NE(player, nullptr);
  player->Find<CarRecovery>()->Request();
  run.Run(60);
  EXPECT_EQ(run.Player().recoveries, 1);
  EXPECT_LT(run.Player().distance, 1.0);
}

TEST(RaceReport, TheAutopilotsLapIsOnePassOfTheFinishInTheFrameItWins) {
  ReportRun run;
  run.drive = true;
  ASSERT_TRUE(run.game->StartScene(kLevel1));
  Scene& scene = *run.game->scene();
  SceneObject* win = scene.Find("WinPanel");
  int64_t wonIn = -1;
  for (int64_t f = 1; f <= 60 * 45 && wonIn < 0; ++f) {
    run.Run(1);
    if (win->IsActiveSelf()) wonIn = f;
  }
  run.Run(60);
  ASSERT_GT(wonIn, 0);
  const CarRaceRecord& p = run.Player();
  EXPECT_EQ(p.laps, 1);
  // The car's centre crosses the line a few frames after its nose enters the finish's volume.
  EXPECT_GE(p.finishFrame, wonIn);
  EXPECT_LE(p.finishFrame, wonIn + 8);
  EXPECT_EQ(p.stuckEpisodes, 0);
  EXPECT_EQ(p.wrongWaySeconds, 0);
  EXPECT_GT(p.distance, 1000);  // the 1129 m lap, from 32 m past the line to just past it
}

TEST(RaceReport, ReversingOverTheLineBehindAndBackIsNoLapButTheWrongWay) {
  ReportRun run;
  run.hold = "Backward";
  ASSERT_TRUE(run.game->StartScene(kLevel1));
  run.Run(kClockStartFrame + 14 * 60);  // backwards over the line 32 m behind the grid
  run.Release("Backward");
  run.game->PressWidget("Forward");
  run.Run(14 * 60);  // and forwards over it again
  const CarRaceRecord& p = run.Player();
  EXPECT_GT(p.wrongWaySeconds, 3);
  EXPECT_EQ(p.laps, 0);
  EXPECT_EQ(p.finishFrame, -1);
  EXPECT_GT(p.distance, 64);
}

TEST(RaceReport, EachLevelSceneOfARunIsARaceInOrderAndTheMenuIsNone) {
  ReportRun run;
  ASSERT_TRUE(run.game->StartScene(0));  // the garage menu
  run.Run(30);
  EXPECT_TRUE(run.report.races().empty());
  for (const char* level : {"Level2", "Level1", "Level1"}) {
    ASSERT_TRUE(run.game->LoadScene(level));
    run.Run(40);
  }
  std::vector<std::string> scenes;
  std::vector<int64_t> frames;
  for (const RaceRecord& r : run.report.races()) {
    scenes.push_back(r.scene);
    frames.push_back(r.frames);
  }
  // A restart of the same level is a race of its own.
  EXPECT_EQ(scenes, (std::vector<std::string>{"Level2", "Level1", "Level1"}));
  // A load takes effect at the end of the frame that asks for it: that frame is the old scene's.
  EXPECT_EQ(frames, (std::vector<int64_t>{40, 40, 39}));
}

TEST(RaceReport, TheFileIsOneObjectWithTheFieldsInOrder) {
  ReportRun run;
  ASSERT_TRUE(run.game->StartScene(kLevel1));
  run.Run(20);
  test::TempDir dir;
  std::string error;
  ASSERT_TRUE(run.report.Write(dir.File("report.json"), error)) << error;
  auto j = nlohmann::ordered_json::parse(test::ReadFile(dir.File("report.json")));
  ASSERT_EQ(j["races"].size(), 1u);
  const auto& race = j["races"][0];
  EXPECT_EQ(race["scene"], "Level1");
  EXPECT_EQ(race["frames"], 20);
  std::vector<std::string> keys;
  for (auto& [key, value] : race["cars"][0].items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"name", "player", "distance", "laps", "stuck_episodes",
                                            "stuck_seconds", "wrong_way_seconds",
                                            "moved_before_start", "flips", "recoveries",
                                            "finish_frame", "distance_at_player_finish"}));
  EXPECT_TRUE(race["cars"][0]["finish_frame"].is_null());
  EXPECT_TRUE(race["cars"][0]["distance_at_player_finish"].is_null());
  EXPECT_TRUE(race["cars"][0]["distance"].is_number_float());

  EXPECT_FALSE(run.report.Write("/nonexistent-folder/report.json", error));
  EXPECT_NE(error.find("/nonexistent-folder/report.json"), std::string::npos) << error;
}

TEST(RaceReportFlag, AHeadlessRunWritesItAndAFileThatCannotBeWrittenFailsTheRun) {
  test::TempDir dir;
  std::string out;
  std::string file = dir.File("report.json");
  ASSERT_EQ(test::RunBinary("--headless --scene Level3 --frames 30 --report " + file, &out), 0)
      << out;
  auto j = nlohmann::json::parse(test::ReadFile(file));
  ASSERT_EQ(j["races"].size(), 1u);
  EXPECT_EQ(j["races"][0]["scene"], "Level3");
  EXPECT_EQ(j["races"][0]["frames"], 30);

  EXPECT_EQ(test::RunBinary("--headless --scene Level3 --frames 30 --report "
                            "/nonexistent-folder/report.json",
                            &out),
            2);
  EXPECT_NE(out.find("--report /nonexistent-folder/report.json"), std::string::npos) << out;
}

}  // namespace
}  // namespace bw
