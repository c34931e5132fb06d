#include "controls/SteerButton.h"

#include "platform/input/Input.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"

namespace bw {

void SteerButton::Describe(ClassBuilder<SteerButton>& c) {
  c.Field("value", &SteerButton::value);
}
BW_REGISTER_COMPONENT(SteerButton);

void SteerButton::Feed(float v) {
  // Each button is its own source, named after its object, so two held buttons add up.
  if (Input* in = scene().services().input) in->SetAxisSource("Horizontal", object().name(), v);
}

void SteerButton::OnPointerDown() {
  Feed(value);
}

void SteerButton::OnPointerUp() {
  Feed(0);
}

void SteerButton::OnDeactivated() {
  Feed(0);
}

}  // namespace bw
