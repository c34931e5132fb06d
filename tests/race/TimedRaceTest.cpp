// The timed checkpoint race scene: 3 ticks of 1 s, 2 ticks a timed gate, win 300, time-out 30.
#include <gtest/gtest.h>

#include "platform/audio/SoundSource.h"
#include "platform/ui/Widgets.h"
#include "race/PassTrigger.h"
#include "race/RaceTestSupport.h"

namespace bw {
namespace {

using racetest::RaceRun;

// At 1/60 s a float tick of 1 s takes 61 frames (sixty subtractions leave a hair above zero);
// the clock starts in frame 211, so the three ticks end in 272, 333 and 394.
constexpr int64_t kTimeOutFrame = 394;

TEST(TimedRace, WorkedExampleThirtyTicksABonusAtTwelveSeconds) {
  // 1/64 s frames are exact in float: a tick is 64 frames, the clock starts in frame 225.
  RaceRun run("TimedRace", {.frameDelta = 1.0 / 64});
  auto& finish = run.Get<TimedLevelFinish>("Finish");
  // Both values replace the scene's own before the first RunTo, so the count starts from 30 and a
  // timed gate adds 10.
  finish.TheCheckPointTimer = 30;
  finish.CheckPointTimeUpdate = 10;
  const int64_t start = 225, tick = 64;
  run.RunTo(start);
  EXPECT_EQ(finish.TheCheckPointTimer, 30) << "the count waits for the race clock";
  // One frame after the twelfth tick, so that tick is already off the count: 30 - 12 = 18, and the
  // gate's 10 makes the 28 expected below.
  run.EnterAt(start + 12 * tick + 1, "TimedGate1");
  run.RunTo(start + 12 * tick + 1);
  EXPECT_EQ(finish.TheCheckPointTimer, 28);
  // The bonus adds whole ticks and leaves the running tick alone, so the end stays on the 64-frame
  // grid: 225 + 768 + 1792 = frame 2785.
  const int64_t timeOut = start + 12 * tick + 28 * tick;
  run.RunTo(timeOut - 1);
  EXPECT_FALSE(run.Active("LosePanel"));
  EXPECT_EQ(finish.TheCheckPointTimer, 1);
  run.RunTo(timeOut);
  EXPECT_TRUE(run.Active("LosePanel"));
  EXPECT_EQ(run.Get<Label>("TimeLeftText").text(), " 1") << "the label shows the count before";
  run.RunTo(timeOut + 1);
  EXPECT_EQ(run.Get<Label>("TimeLeftText").text(), " 0");
  EXPECT_EQ(ScoreManager::Coins, 30);
  EXPECT_EQ(run.ShowRequests(), 1u);
  // Three more ticks take the count from 0 to -3; the request count below shows that passing 0
  // ended the race once only.
  run.RunTo(timeOut + 3 * tick);
  EXPECT_EQ(finish.TheCheckPointTimer, -3) << "the count goes on falling, to no effect";
  EXPECT_EQ(run.ShowRequests(), 1u);
}

// The loss needs a count of exactly 0, so a start at -1 falls away from it and the race stays
// open.
TEST(TimedRace, TheTimeOutTestsEqualityWithZero) {
  struct Case {
    const char* name;
    int32_t start;
    int64_t lossFrame;  // 0: never
  } cases[] = {
      {"a start count of 0 loses in frame 1, during the countdown", 0, 1},
      {"a count below 0 at the start never times out", -1, 0},
      {"3 ticks", 3, kTimeOutFrame},
  };
  for (const Case& c : cases) {
    RaceRun run("TimedRace");
    run.Get<TimedLevelFinish>("Finish").TheCheckPointTimer = c.start;
    // Going one frame at a time finds the first frame with the panel, not just that it came. A
    // case that should never lose fails here too, since no f equals 0.
    for (int64_t f = 1; f <= 700; ++f) {
      run.RunTo(f);
      if (run.Active("LosePanel")) {
        EXPECT_EQ(f, c.lossFrame) << c.name;
        break;
      }
    }
    if (c.lossFrame == 0) {
      EXPECT_FALSE(run.Active("LosePanel")) << c.name;
    }
    // This also catches a loss that never came: the loop would then end without a check, but the
    // request would be missing.
    EXPECT_EQ(run.ShowRequests(), c.lossFrame ? 1u : 0u) << c.name;
  }
}

// Each row is a fresh run with its trigger entries set up beforehand. The count starts at 3 and
// loses a tick in 272, so it is 2 in frame 300, or 3 + 2 - 1 = 4 after a timed gate in frame 250.
// The win row has 2 as well: the count goes on after a win.
TEST(TimedRace, EndsAndGates) {
  struct Case {
    const char* name;
    std::vector<std::pair<int64_t, const char*>> entries;  // frame, trigger (the player enters)
    bool won, lost;
    int32_t coins;
    int chimes;
    int32_t counted;
    int32_t countAt300;  // ticks left in frame 300 (ticks end in 272 and 333)
  } cases[] = {
      {"a win with time left, no checkpoint needed, no chime",
       {{250, "Finish"}},
       true,
       false,
       300,
       0,
       0,
       2},
      {"a timed gate chimes, counts and adds its bonus",
       {{250, "TimedGate1"}},
       false,
       false,
       0,
       1,
       1,
       4},
      {"a quiet gate only counts: the count still runs out",
       {{250, "QuietGate1"}},
       false,
       true,
       30,
       0,
       1,
       2},
      {"a gate is gone after its first pass",
       {{250, "TimedGate1"}, {260, "TimedGate1"}},
       false,
       false,
       0,
       1,
       1,
       4},
      {"both in one frame: the finish comes first",
       {{kTimeOutFrame, "Finish"}},
       true,
       false,
       300,
       0,
       0,
       2},
      {"a gate after the end still chimes, counts and adds",
       {{kTimeOutFrame + 1, "TimedGate1"}},
       false,
       true,
       30,
       1,
       1,
       2},
      {"only the player counts", {}, false, true, 30, 0, 0, 2},
  };
  for (const Case& c : cases) {
    RaceRun run("TimedRace");
    for (auto& [frame, trigger] : c.entries) run.EnterAt(frame, trigger);
    // The row without entries sends both opponents through each kind of trigger instead; it must
    // end like a race nobody drove.
    if (c.entries.empty())
      for (const char* t : {"Finish", "TimedGate1", "QuietGate1"})
        for (const char* car : {"OpponentCar", "LowerCaseCar"}) run.EnterAt(250, t, car);
    auto& finish = run.Get<TimedLevelFinish>("Finish");
    run.RunTo(300);
    EXPECT_EQ(finish.TheCheckPointTimer, c.countAt300) << c.name;
    // Past the third tick and the gate entry in frame 395. With the timed gate's bonus 5 - 3 = 2
    // ticks are left here, so that race has neither been won nor lost.
    run.RunTo(kTimeOutFrame + 10);
    EXPECT_EQ(run.Active("WinPanel"), c.won) << c.name;
    EXPECT_EQ(run.Active("LosePanel"), c.lost) << c.name;
    // Coins is shared by the whole class, so a row expecting 0 after one that earned 300 relies on
    // a new run starting it afresh.
    EXPECT_EQ(ScoreManager::Coins, c.coins) << c.name;
    EXPECT_EQ(run.Get<SoundSource>("Chime").playCount(), c.chimes) << c.name;
    EXPECT_EQ(run.Get<ScoreManager>("Bank").CheckPointCounter, c.counted) << c.name;
    EXPECT_EQ(run.ShowRequests(), c.won || c.lost ? 1u : 0u) << c.name;
    EXPECT_EQ(run.ShowingAdLines(), c.won || c.lost ? 1u : 0u) << c.name;
  }
}

// The labels of the other panel must stay empty, so each end writes its time to its own panel
// only.
TEST(TimedRace, FinalTimesGoToThePanelOfTheEnd) {
  RaceRun won("TimedRace");
  // The clock starts in frame 211, so frame 300 is about 1.5 s into the race and the seconds read
  // 01.
  won.EnterAt(300, "Finish");
  won.RunTo(300);
  EXPECT_EQ(won.Get<Label>("WinMinuteText").text(), "00.");
  EXPECT_EQ(won.Get<Label>("WinSecondText").text(), "01.");
  EXPECT_EQ(won.Get<Label>("LoseSecondText").text(), "");
  RaceRun lost("TimedRace");
  lost.RunTo(kTimeOutFrame);
  EXPECT_EQ(lost.Get<Label>("LoseSecondText").text(), "03.");
  EXPECT_EQ(lost.Get<Label>("WinSecondText").text(), "");
}

}  // namespace
}  // namespace bw
