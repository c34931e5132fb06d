/*
 * Finds the BisonCarController on its own object at scene start and writes its speed into the
 * label every frame.
 */
#include "controls/GameUI.h"

#include "platform/core/Format.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/ui/Widgets.h"
#include "vehicle/CarController.h"

namespace bw {

void GameUI::Describe(ClassBuilder<GameUI>& c) {
  c.Field("CurrentSpeedText", &GameUI::CurrentSpeedText)
      .Required()
      .Validate([](const GameUI& ui, CheckReport& report) {
        // Checked with the content, because at run time a missing controller only leaves the text
        // unchanged.
        if (!ui.object().Find<BisonCarController>())
          report.Error("", "GameUI shows the speed of the BisonCarController on its own object; '" +
                               ui.object().Path() + "' has none");
      });
}
BW_REGISTER_COMPONENT(GameUI);

void GameUI::OnSceneStart() {
  theCarController.Reset(object().Find<BisonCarController>());
}

void GameUI::OnFrame() {
  // Both references are tested, as either may be empty.
  if (theCarController && CurrentSpeedText)
    CurrentSpeedText->SetText(FormatBlankRounded(theCarController->speed));
}

}  // namespace bw
