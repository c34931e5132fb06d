/*
 * Runs a scene through its start countdown and compares what is on screen, and whether the race
 * clock runs, with the state expected at chosen frames. Look gathers that state into one Shown, so
 * a single comparison covers the label, the panel and the clock. The start and the end of the
 * count are checked in the frame before and the frame of the change, so one frame early or late
 * fails.
 */
#include <gtest/gtest.h>

#include "platform/ui/Widgets.h"
#include "race/RaceClock.h"
#include "race/RaceTestSupport.h"

namespace bw {
namespace {

using racetest::RaceRun;

struct Shown {
  std::string text;
  bool countVisible;
  bool panelVisible;
  bool clockRunning;
  bool operator==(const Shown&) const = default;
};

// The clock class is a parameter because the scenes differ in the one they hold; the scene must
// contain a Clock, as the result of FindFirst is used directly.
template <class Clock>
Shown Look(RaceRun& run) {
  return {run.Get<Label>("CountDownText").text(), run.Active("CountDownText"),
          run.Active("CountPanel"), run.scene().FindFirst<Clock>()->lapActive};
}

// The count in frames 31, 91 and 151 and the clock from 211 at 1/60 s; twice the frames at half
// time scale, since the waits are in scaled time.
TEST(StartCountdown, ShowsThreeTwoOneThenStartsTheRaceClock) {
  for (float scale : {1.0f, 0.5f}) {
    const int k = scale == 1.0f ? 1 : 2;
    RaceRun run("LapRace");
    run.game().time().timeScale = scale;
    auto& clock = run.Get<TimeController>("RaceClock");
    struct Step {
      int64_t frame;
      Shown shown;
    } steps[] = {{30 * k, {"", false, true, false}},     {30 * k + 1, {"3", true, true, false}},
                 {90 * k + 1, {"2", true, true, false}}, {150 * k + 1, {"1", true, true, false}},
                 {210 * k, {"1", true, true, false}},    {210 * k + 1, {"1", false, false, true}}};
    for (const Step& s : steps) {
      run.RunTo(s.frame);
      EXPECT_EQ(Look<TimeController>(run), s.shown) << "frame " << s.frame << " scale " << scale;
      // The last step is the frame that sets lapActive, and Millicount is still 0 in it: starting
      // the clock and its first count fall in different frames.
      if (s.frame <= 210 * k + 1) {
        EXPECT_EQ(clock.Millicount, 0.0f) << "clock moved early";
      }
    }
    run.RunTo(210 * k + 2);
    EXPECT_GT(clock.Millicount, 0.0f) << "the clock runs from the frame after the count";
    EXPECT_EQ(run.game().time().timeScale, scale) << "the countdown leaves the time scale alone";
  }
}

TEST(StartCountdown, TimedCounterStartsTheCountingDownClock) {
  RaceRun run("DownClock");
  auto& clock = run.Get<CheckPointTimer>("Clock");
  run.RunTo(210);
  EXPECT_FALSE(clock.lapActive) << "scene start stops it whatever the preset";
  EXPECT_EQ(clock.minuteCount, 1);
  EXPECT_EQ(clock.SecondCount, 1);
  EXPECT_EQ(clock.Millicount, 10.0f);
  run.RunTo(211);
  EXPECT_EQ(Look<CheckPointTimer>(run), (Shown{"1", false, false, true}));
  // 60 frames after the start, 1 s at 1/60 s a frame.
  run.RunTo(271);
  EXPECT_EQ(run.Get<Label>("MinuteText").text() + run.Get<Label>("SecondText").text(), "00.00.");
}

}  // namespace
}  // namespace bw
