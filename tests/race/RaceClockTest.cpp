#include <gtest/gtest.h>

#include "platform/ui/Widgets.h"
#include "race/RaceClock.h"

namespace bw {
namespace {

// A clock and its three labels in a scene of their own; frames are driven by hand.
template <class Clock>
struct ClockRig {
  Time time;
  Scene scene{"Clock", 0, Services{.time = &time}};
  Label& minutes = AddLabel("MinuteText");
  Label& seconds = AddLabel("SecondText");
  Label& tenths = AddLabel("MilliText");
  Clock& clock = scene.CreateObject("Clock").template Add<Clock>();

  ClockRig(int32_t m, int32_t s, float t) {
    clock.MinuteBox.Reset(&minutes.object());
    clock.SecondBox.Reset(&seconds.object());
    clock.Millibox.Reset(&tenths.object());
    clock.minuteCount = m;
    clock.SecondCount = s;
    clock.Millicount = t;
    Frame(time.frameDelta);  // scene start: the clock stops
    clock.lapActive = true;
  }
  Label& AddLabel(const char* name) { return scene.CreateObject(name).Add<Label>(); }
  void Frame(double dt) {
    time.frameDelta = dt;
    ++time.frame;
    scene.StartPending();
    scene.FrameHooks();
  }
  std::string Texts() const { return minutes.text() + " " + seconds.text() + " " + tenths.text(); }
};

TEST(RaceClock, TwoDigitFormKeepsTheLeadingZeroUpToNineNegativesIncluded) {
  struct Case {
    int32_t count;
    const char* text;
  } cases[] = {{0, "00."}, {9, "09."}, {10, "10."}, {42, "42."}, {123, "123."}, {-1, "0-1."}};
  for (const Case& c : cases) EXPECT_EQ(ClockDigits(c.count), c.text) << c.count;
}

TEST(RaceClock, TenthsShowRoundedHalvesAwayFromZero) {
  struct Case {
    float tenths;
    const char* text;
  } cases[] = {{0.4f, "0"}, {0.5f, "1"}, {9.5f, "10"}, {10.5f, "11"}, {10.9f, "11"}, {-0.2f, "0"}};
  for (const Case& c : cases) EXPECT_EQ(ClockTenths(c.tenths), c.text) << c.tenths;
}

TEST(TimeController, OneFrameRollsOverInTheGameOrder) {
  struct Case {
    int32_t m, s;
    float t;
    double dt;
    int32_t endM, endS;
    float endT;
    const char* texts;  // minutes, seconds, tenths as shown in that frame
  } cases[] = {
      // Tenths reach 10.1: shown as 10, the seconds as 60 while the minutes already moved on.
      {0, 59, 9.9f, 0.02, 1, 0, 0.0f, "01. 60. 10"},
      // A long frame adds 25 tenths but only one second; the rest is dropped.
      {0, 0, 0.0f, 2.5, 0, 1, 0.0f, "00. 01. 25"},
      {2, 7, 4.0f, 0.05, 2, 7, 4.5f, "02. 07. 5"},
      {123, 58, 9.95f, 0.01, 123, 59, 0.0f, "123. 59. 10"},
  };
  for (const Case& c : cases) {
    ClockRig<TimeController> rig(c.m, c.s, c.t);
    rig.Frame(c.dt);
    EXPECT_EQ(rig.clock.minuteCount, c.endM) << c.texts;
    EXPECT_EQ(rig.clock.SecondCount, c.endS) << c.texts;
    EXPECT_FLOAT_EQ(rig.clock.Millicount, c.endT) << c.texts;
    EXPECT_EQ(rig.Texts(), c.texts);
    EXPECT_EQ(TimeController::MilliDisplay, rig.tenths.text());
  }
  ClockRig<TimeController> rig(0, 59, 9.9f);
  rig.Frame(0.02);
  rig.Frame(0.02);
  EXPECT_EQ(rig.Texts(), "01. 00. 0") << "the frame after the rollover shows 00";
}

TEST(TimeController, AStoppedClockLeavesFieldsAndLabelsAlone) {
  ClockRig<TimeController> rig(1, 2, 3.0f);
  rig.clock.lapActive = false;
  for (int i = 0; i < 100; ++i) rig.Frame(1.0 / 60);
  EXPECT_EQ(rig.Texts(), "  ");
  EXPECT_EQ(rig.clock.minuteCount, 1);
  EXPECT_EQ(rig.clock.SecondCount, 2);
  EXPECT_EQ(rig.clock.Millicount, 3.0f);
}

TEST(TimeController, SceneStartStopsAClockPresetRunning) {
  Time time;
  Scene scene{"Clock", 0, Services{.time = &time}};
  auto& clock = scene.CreateObject("Clock").Add<TimeController>();
  clock.lapActive = true;
  ++time.frame;
  scene.StartPending();
  EXPECT_FALSE(clock.lapActive);
}

TEST(CheckPointTimer, CountsDownThroughZeroSecondsAndOnBelowZeroMinutes) {
  // Preset 1:01 and 10 tenths: after one second of frames the seconds read 00 and the minutes
  // already 00; the next frame shows 60 under minute 0.
  ClockRig<CheckPointTimer> rig(1, 1, 10.0f);
  std::vector<std::string> shown;
  for (int i = 0; i < 60; ++i) rig.Frame(1.0 / 60);
  EXPECT_EQ(rig.minutes.text() + " " + rig.seconds.text(), "00. 00.");
  EXPECT_EQ(rig.clock.SecondCount, 60);
  rig.Frame(1.0 / 60);
  EXPECT_EQ(rig.minutes.text() + " " + rig.seconds.text(), "00. 60.");

  // It does not stop at zero: after 0:01 comes minute -1 with 60 seconds.
  ClockRig<CheckPointTimer> low(0, 1, 0.1f);
  low.Frame(0.02);  // tenths go to -0.1: shown as 0, one second off
  EXPECT_EQ(low.Texts(), "0-1. 00. 0");
  EXPECT_EQ(low.clock.minuteCount, -1);
  EXPECT_EQ(low.clock.SecondCount, 60);
  EXPECT_EQ(low.clock.Millicount, 10.0f);
  EXPECT_EQ(CheckPointTimer::MilliDisplay, "0");
}

TEST(RaceClock, EachClassKeepsItsOwnTenthsText) {
  ClockRig<TimeController> up(0, 0, 3.0f);
  ClockRig<CheckPointTimer> down(0, 5, 8.0f);
  up.Frame(0.1);
  down.Frame(0.1);
  EXPECT_EQ(TimeController::MilliDisplay, "4");
  EXPECT_EQ(CheckPointTimer::MilliDisplay, "7");
}

}  // namespace
}  // namespace bw
