#include "world/PauseMenu.h"

#include "garage/Levels.h"
#include "garage/SceneNavigation.h"
#include "platform/scene/Scene.h"

namespace bw {

void PauseMenu::Describe(ClassBuilder<PauseMenu>& c) {
  c.Field("pausePanel", &PauseMenu::pausePanel)
      .Required()
      .Op("PauseButton", &PauseMenu::PauseButton)
      .Op("ResumeButton", &PauseMenu::ResumeButton)
      .Op("RestartButton", &PauseMenu::RestartButton)
      .Op("MenuButton", &PauseMenu::MenuButton);
}
BW_REGISTER_COMPONENT(PauseMenu);

void PauseMenu::PauseButton() {
  scene().services().time->timeScale = 0.0f;
  if (pausePanel) pausePanel->SetActive(true);
}

void PauseMenu::ResumeButton() {
  if (pausePanel) pausePanel->SetActive(false);
  scene().services().time->timeScale = 1.0f;
}

void PauseMenu::RestartButton() {
  // The navigation's restart keeps the time scale; from a paused scene that would start frozen.
  scene().services().time->timeScale = 1.0f;
  if (Levels* levels = scene().FindFirst<Levels>(/*includeInactive=*/true)) levels->Restart();
}

void PauseMenu::MenuButton(const std::string& sceneName) {
  if (Levels* levels = scene().FindFirst<Levels>(/*includeInactive=*/true))
    levels->theButton(sceneName);
}

}  // namespace bw
