#include "platform/scene/Sequence.h"

#include <charconv>

#include "platform/scene/Scene.h"

namespace bw {

double SecondsAsWritten(float seconds) {
  // 0.1f is 0.100000001490116...: count the decimal the designer wrote, so six frames of 1/60 s
  // reach it.
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, seconds);
  double value = seconds;
  if (ec == std::errc()) std::from_chars(buf, end, value);
  return value;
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
