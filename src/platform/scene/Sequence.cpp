#include "platform/scene/Sequence.h"

#include "platform/scene/Scene.h"

namespace bw {

std::suspend_always Sequence::promise_type::await_transform(Wait w) {
  startFrame = scene->frame();
  waited = 0;
  target = w.seconds;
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
