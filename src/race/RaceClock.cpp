/*
 * Turns clock values into text and puts it on labels, for RaceClock::Tick and the final times, and
 * registers both clocks.
 */
#include "race/RaceClock.h"

#include "platform/core/Format.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/ClassState.h"
#include "platform/ui/Widgets.h"

namespace bw {

std::string ClockDigits(int32_t count) {
  std::string text = count <= 9 ? "0" : "";
  text += std::to_string(count);
  text += '.';
  return text;
}

// 9.6 already reads 10 here, although the rollover waits for Millicount to reach 10.
std::string ClockTenths(float tenths) {
  return FormatF0(tenths);
}

void SetBoxText(const Ref<SceneObject>& box, std::string_view text) {
  if (!box) return;
  // An object without a label is left alone.
  if (Label* label = box->Find<Label>()) label->SetText(text);
}

BW_REGISTER_COMPONENT(TimeController);
BW_CLASS_STATE_RESET([] {
  TimeController::MilliDisplay.clear();
  CheckPointTimer::MilliDisplay.clear();
});
BW_CLASS_STATE_KEPT(TimeController::MilliDisplay);
BW_CLASS_STATE_KEPT(CheckPointTimer::MilliDisplay);
BW_REGISTER_COMPONENT(CheckPointTimer);

}  // namespace bw
