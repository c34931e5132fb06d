// Keeps frames from coming faster than the display can show them: where the swap does not wait
// for the display (no vsync, as on virtual displays), frames start at most once an interval (the
// display's refresh, or longer for the battery saver). Frames that run late start at once, and
// a long stall does not make the frames after it hurry to catch up.
#pragma once

namespace bw {

class FramePacer {
 public:
  // The least time between frame starts, in seconds.
  void SetInterval(double seconds) { interval_ = seconds; }
  double interval() const { return interval_; }
  // Called as a frame is about to start at `now` (seconds on any steady clock): how long to wait
  // first. Waits shorter than a millisecond are not worth a sleep and come back as 0.
  double WaitBefore(double now);

 private:
  double interval_ = 1.0 / 60;
  double next_ = 0;
  bool started_ = false;
};

// The least time between frames for a display of `refreshHz` (60 when it does not say), and at
// most `maxFps` a second when that is above 0.
double FrameInterval(int refreshHz, int maxFps);

}  // namespace bw
