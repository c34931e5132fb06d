#include "controls/GameUI.h"

#include "platform/core/Format.h"
#include "platform/ui/Widgets.h"
#include "vehicle/CarController.h"

namespace bw {

void GameUI::Describe(ClassBuilder<GameUI>& c) {
  c.Field("CurrentSpeedText", &GameUI::CurrentSpeedText).Required();
}
BW_REGISTER_COMPONENT(GameUI);

void GameUI::OnSceneStart() {
  theCarController.Reset(object().GetComponent<BisonCarController>());
}

void GameUI::OnFrame() {
  if (theCarController && CurrentSpeedText)
    CurrentSpeedText->SetText(FormatBlankRounded(theCarController->speed));
}

}  // namespace bw
