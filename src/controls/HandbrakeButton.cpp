#include "controls/HandbrakeButton.h"

#include "platform/input/Input.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"

namespace bw {

void HandbrakeButton::Describe(ClassBuilder<HandbrakeButton>&) {}
BW_REGISTER_COMPONENT(HandbrakeButton);

void HandbrakeButton::Pull(float v) {
  // A source of its own, so the button and the keys each hold the handbrake without the other.
  if (Input* in = scene().services().input) in->SetAxisSource("Jump", object().name(), v);
}

void HandbrakeButton::OnPointerDown() {
  Pull(1);
}

void HandbrakeButton::OnPointerUp() {
  Pull(0);
}

void HandbrakeButton::OnDeactivated() {
  Pull(0);
}

}  // namespace bw
