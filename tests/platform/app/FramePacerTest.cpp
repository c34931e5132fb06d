// The frame cap's schedule on a made-up clock: frames that come early wait for their slot, late
// ones start at once, and after a stall the schedule starts again rather than hurrying.
#include <gtest/gtest.h>

#include "platform/app/FramePacer.h"

namespace bw {
namespace {

TEST(FramePacer, EarlyFramesWaitForTheirSlotAndLateOnesDoNotHurry) {
  struct Step {
    double now, wait;
  };
  // A 1/50 s interval (20 ms) for round numbers.
  // A 1/50 s interval (20 ms) for round numbers; each time is the frame's call after the wait
  // before it and its work.
  const Step steps[] = {
      {0.000, 0},        // the first frame starts at once; the next slot is at 20 ms
      {0.005, 0.015},    // 5 ms of work on a display that does not wait: 15 ms to its slot
      {0.0205, 0.0195},  // the next slot is at 40 ms
      {0.065, 0},        // 5 ms late for the 60 ms slot: at once, and the next stays at 80 ms
      {0.0795, 0},       // half a millisecond early is not worth a sleep
      {0.300, 0},        // a stall: the schedule starts again from here
      {0.301, 0.019},    // and the next slot is a whole interval after it
  };
  FramePacer pacer;
  pacer.SetInterval(0.020);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.now);
    EXPECT_NEAR(pacer.WaitBefore(s.now), s.wait, 1e-9);
  }
}

TEST(FramePacer, TheIntervalFollowsTheDisplayAndTheBatterySaver) {
  struct Case {
    int refreshHz, maxFps;
    double interval;
  };
  const Case cases[] = {
      {60, 0, 1.0 / 60},   {0, 0, 1.0 / 60},  // a display that does not say counts as 60
      {144, 0, 1.0 / 144}, {144, 30, 1.0 / 30},
      {60, 30, 1.0 / 30},  {24, 30, 1.0 / 24},  // a cap above the display's rate changes nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.refreshHz) + " Hz, cap " + std::to_string(c.maxFps));
    EXPECT_DOUBLE_EQ(FrameInterval(c.refreshHz, c.maxFps), c.interval);
  }
}

}  // namespace
}  // namespace bw
