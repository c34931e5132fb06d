#include "platform/scene/Sequence.h"

#include <cstdio>
#include <cstdlib>

#include "platform/scene/Scene.h"

namespace bw {

double SecondsAsWritten(float seconds) {
  // 0.1f is 0.100000001490116...: count the decimal the designer wrote, so six frames of 1/60 s
  // reach it. The shortest decimal that reads back as the same float is that decimal.
  char buf[32];
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(seconds));
    if (std::strtof(buf, nullptr) == seconds) return std::strtod(buf, nullptr);
  }
  return seconds;
}

std::suspend_always Sequence::promise_type::await_transform(Wait w) {
  startFrame = scene->frame();
  waited = 0;
  target = SecondsAsWritten(w.seconds);
  nextFrameOnly = false;
  return {};
}

std::suspend_always Sequence::promise_type::await_transform(NextFrame) {
  startFrame = scene->frame();
  waited = 0;
  target = 0;
  nextFrameOnly = true;
  return {};
}

}  // namespace bw
