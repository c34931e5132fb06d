// The lap race scene: win 700 coins, loss 100, limit 0:05 (reached in frame 511), a lap point.
#include <gtest/gtest.h>

#include "platform/audio/SoundSource.h"
#include "platform/ui/Widgets.h"
#include "race/RaceTestSupport.h"
#include "race/RaceTimeLimit.h"

namespace bw {
namespace {

using racetest::RaceRun;

using racetest::kLimitFrame;

// Gathers everything a race's end leaves behind, so that one comparison covers it all. The stream
// operator below lets a failed check print the fields by name.
struct LapOutcome {
  bool won, lost;
  int32_t coins;
  int chimes;
  size_t shows, showingLines;
  bool operator==(const LapOutcome&) const = default;
};
std::ostream& operator<<(std::ostream& o, const LapOutcome& x) {
  return o << "won " << x.won << " lost " << x.lost << " coins " << x.coins << " chimes "
           << x.chimes << " shows " << x.shows << " lines " << x.showingLines;
}

// The values are listed in the order of LapOutcome's fields, as the aggregate is filled by
// position. The last two are counted in the events file, so they cover the whole run and not just
// the current frame.
LapOutcome Look(RaceRun& run) {
  return {run.Active("WinPanel"), run.Active("LosePanel"),
          ScoreManager::Coins,    run.Get<SoundSource>("Chime").playCount(),
          run.ShowRequests(),     run.ShowingAdLines()};
}

// Each case runs past the limit, so a win has to hold when the clock reaches 0:05 and a loss has
// to hold when the car arrives later. Unlike a loss, a win here plays one chime.
TEST(LapRace, EachEndHappensOnceAndShutsOutTheOther) {
  struct Case {
    const char* name;
    std::vector<std::pair<int64_t, const char*>> entries;  // frame, car entering the finish
    LapOutcome outcome;
  } cases[] = {
      {"win, then the limit passes", {{300, "PlayerCar"}}, {true, false, 700, 1, 1, 1}},
      {"loss, then the finish", {{kLimitFrame + 5, "PlayerCar"}}, {false, true, 100, 0, 1, 1}},
      {"both in one frame: the finish's physics step comes first",
       {{kLimitFrame, "PlayerCar"}},
       {true, false, 700, 1, 1, 1}},
      {"two entries win once",
       {{300, "PlayerCar"}, {301, "PlayerCar"}},
       {true, false, 700, 1, 1, 1}},
      {"only a collider tagged exactly Player counts",
       {{300, "OpponentCar"}, {301, "LowerCaseCar"}},
       {false, true, 100, 0, 1, 1}},
      {"the finish during the countdown wins", {{100, "PlayerCar"}}, {true, false, 700, 1, 1, 1}},
  };
  // A new RaceRun for each case gives it a fresh scene, store and events file.
  for (const Case& c : cases) {
    RaceRun run("LapRace");
    for (auto& [frame, car] : c.entries) run.EnterAt(frame, "Finish", car);
    run.RunTo(kLimitFrame + 60);
    EXPECT_EQ(Look(run), c.outcome) << c.name;
    EXPECT_EQ(run.game().store().GetInt("SaveCoins"), c.outcome.coins) << c.name;
  }
}

// The clock first advances in frame 212, so frame 511 is its 300th running frame: 300 / 60 = 5
// seconds. One frame earlier it still reads 4 seconds and some tenths.
TEST(LapRace, TheLossFiresInTheFirstFrameTheClockReadsTheLimit) {
  RaceRun run("LapRace");
  run.RunTo(kLimitFrame - 1);
  EXPECT_FALSE(run.Active("LosePanel")) << "at 00:04 nothing happens";
  run.RunTo(kLimitFrame);
  EXPECT_TRUE(run.Active("LosePanel"));
  EXPECT_EQ(run.Get<Label>("LoseMinuteText").text(), "00.");
  EXPECT_EQ(run.Get<Label>("LoseSecondText").text(), "05.");
  // Tenths go back to zero in the frame in which the second rolls over.
  EXPECT_EQ(run.Get<Label>("LoseMilliText").text(), "0");
  EXPECT_FALSE(run.Get<LevelFinish>("Finish").LapTimer);
  // The reward reaches the labels and the store in the next frame (the bank runs before the
  // watcher in this scene), and the clock keeps running behind the panel.
  run.RunTo(kLimitFrame + 1);
  EXPECT_EQ(run.Get<Label>("LoseCoinText").text(), " 100");
  EXPECT_EQ(run.CountLines({R"("frame":512,)", R"("type":"store","key":"SaveCoins","value":100)"}),
            1u);
  EXPECT_GT(run.Get<TimeController>("RaceClock").Millicount, 0.0f);
}

TEST(LapRace, AWinShowsTheClockAtThatMomentWithUnroundedTenths) {
  RaceRun run("LapRace");
  run.EnterAt(300, "Finish");
  // The entry is delivered before the hooks of frame 300, so the clock shown is the one left by
  // frame 299.
  run.RunTo(300);
  EXPECT_EQ(run.Get<Label>("WinMinuteText").text(), "00.");
  EXPECT_EQ(run.Get<Label>("WinSecondText").text(), "01.");
  // 88 running frames: one second and 28 frames of 1/6 tenth.
  EXPECT_NEAR(std::stof(run.Get<Label>("WinMilliText").text()), 28.0f / 6, 1e-4);
  // The decimal point proves that the raw value, about 4.667, is shown. The running clock's label
  // would round it to 5.
  EXPECT_NE(run.Get<Label>("WinMilliText").text().find('.'), std::string::npos);
}

// A lap point stays in place after a pass, unlike the checkpoints of the other race, so one
// trigger can count three times. The opponent's pass in frame 270 adds neither a count nor a
// chime.
TEST(LapRace, TheLapPointCountsAndChimesOnEveryPlayerPass) {
  RaceRun run("LapRace");
  for (int64_t f : {220, 240, 260}) run.EnterAt(f, "LapPoint");
  run.EnterAt(270, "LapPoint", "OpponentCar");
  // Stops between the second and third pass to see the label follow the counter.
  run.RunTo(250);
  EXPECT_EQ(run.Get<Label>("CheckPointText").text(), " 2");
  run.RunTo(280);
  EXPECT_EQ(run.Get<ScoreManager>("Bank").CheckPointCounter, 3);
  EXPECT_EQ(run.Get<SoundSource>("Chime").playCount(), 3);
  EXPECT_EQ(run.Get<Label>("CheckPointText").text(), " 3");
  EXPECT_FALSE(run.Active("WinPanel")) << "lap points never end the race";
}

// The clock stands at 0:00 until the countdown ends, which already matches a limit of 0:00. The
// loss therefore comes before the race has started.
TEST(LapRace, ZeroLimitsLoseInTheFirstFrame) {
  RaceRun run("LapRace");
  run.Get<LevelManager>("RaceRules").SecLevelFinishTimer = 0;
  run.RunTo(1);
  EXPECT_TRUE(run.Active("LosePanel"));
  EXPECT_EQ(run.ShowRequests(), 1u);
}

// Seconds roll over from 59 to 0 within one frame, so the clock never rests on 60. The run covers
// 62 seconds of frames after the start to get past the first full minute.
TEST(LapRace, ALimitOfSixtySecondsNeverFires) {
  RaceRun run("LapRace");
  run.Get<LevelManager>("RaceRules").SecLevelFinishTimer = 60;
  run.RunTo(211 + 60 * 62);
  EXPECT_FALSE(run.Active("LosePanel"));
  EXPECT_EQ(run.ShowRequests(), 0u);
}

}  // namespace
}  // namespace bw
