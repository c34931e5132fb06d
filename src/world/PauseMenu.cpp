/*
 * Runs the pause panel's buttons by changing the shared time scale and leaving scene changes to
 * the scene's Levels component. The frame update and the pause press use the same test for a
 * finished race, so once it is over the pause button is deactivated and a late press does nothing.
 */
#include "world/PauseMenu.h"

#include "garage/Levels.h"
#include "garage/SceneNavigation.h"
#include "platform/scene/Scene.h"
#include "race/RaceFinish.h"
#include "race/TimedLevelFinish.h"

namespace bw {

void PauseMenu::Describe(ClassBuilder<PauseMenu>& c) {
  c.Field("pausePanel", &PauseMenu::pausePanel)
      .Required()
      .Field("pauseButton", &PauseMenu::pauseButton)
      .Op("PauseButton", &PauseMenu::PauseButton)
      .Op("ResumeButton", &PauseMenu::ResumeButton)
      .Op("RestartButton", &PauseMenu::RestartButton)
      .Op("MenuButton", &PauseMenu::MenuButton);
}
BW_REGISTER_COMPONENT(PauseMenu);

// The first format found decides alone; the later ones are then not consulted. Checking started()
// keeps the time before the start, when the flag is not yet set, from reading as an end.
bool RaceHasEnded(const Scene& scene) {
  // Each format's open flag, set when its finish starts; the finish object may be inactive (see
  // FinishGate).
  if (const auto* f = scene.FindFirst<LevelFinish>(/*includeInactive=*/true))
    return f->started() && !f->LapTimer;
  if (const auto* f = scene.FindFirst<CheckPointCounter>(true)) return f->started() && !f->LapTimer;
  if (const auto* f = scene.FindFirst<TimedLevelFinish>(true)) return f->started() && !f->lapTimer;
  return false;
}

void PauseMenu::OnFrame() {
  if (pauseButton && RaceHasEnded(scene())) pauseButton->SetActive(false);
}

void PauseMenu::PauseButton() {
  if (RaceHasEnded(scene())) return;  // a press in the frame the race ended
  scene().services().time->timeScale = 0.0f;
  if (pausePanel) pausePanel->SetActive(true);
}

void PauseMenu::ResumeButton() {
  if (pausePanel) pausePanel->SetActive(false);
  scene().services().time->timeScale = 1.0f;
}

void PauseMenu::RestartButton() {
  // Set before the lookup, so time runs again even when no Levels is found.
  scene().services().time->timeScale = 1.0f;
  if (Levels* levels = scene().FindFirst<Levels>(/*includeInactive=*/true)) levels->Restart();
}

void PauseMenu::MenuButton(const std::string& sceneName) {
  if (Levels* levels = scene().FindFirst<Levels>(/*includeInactive=*/true))
    levels->theButton(sceneName);
}

}  // namespace bw
