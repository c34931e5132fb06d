#include "platform/app/FramePacer.h"

#include <algorithm>

namespace bw {

namespace {
constexpr double kLeastSleep = 0.001;
}

double FramePacer::WaitBefore(double now) {
  if (!started_ || now >= next_ + interval_) {
    // The first frame, or one a whole interval late: the schedule starts again from now.
    started_ = true;
    next_ = now + interval_;
    return 0;
  }
  double wait = std::max(0.0, next_ - now);
  next_ += interval_;
  return wait < kLeastSleep ? 0 : wait;
}

double FrameInterval(int refreshHz, int maxFps) {
  int hz = refreshHz > 0 ? refreshHz : 60;
  if (maxFps > 0) hz = std::min(hz, maxFps);
  return 1.0 / hz;
}

}  // namespace bw
