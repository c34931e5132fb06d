/*
 * Pauses a level by setting the time service's scale to 0 and back to 1 while switching the panel,
 * and passes restart and menu presses to the scene's Levels component. The frame hook and the
 * pause press both ask RaceEnded, which keeps its finish references after one search. RaceHasEnded
 * answers the same question for outside callers, with a fresh search on each call.
 */
#include "screens/PauseMenu.h"

#include "garage/Levels.h"
#include "garage/SceneNavigation.h"
#include "platform/scene/ClassRegistry.h"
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

namespace {

// Each format's open flag, set when its finish starts; the finish object may be inactive (see
// FinishGate).
bool Ended(const LevelFinish* lap, const CheckPointCounter* checkPoint,
           const TimedLevelFinish* timed) {
  // The race is over when its finish has started and its lap timer is no longer set. The first
  // finish present decides, in the order lap, checkpoint, timed; later ones are not asked.
  if (lap) return lap->started() && !lap->LapTimer;
  if (checkPoint) return checkPoint->started() && !checkPoint->LapTimer;
  if (timed) return timed->started() && !timed->lapTimer;
  return false;
}

}  // namespace

bool RaceHasEnded(const Scene& scene) {
  return Ended(scene.FindFirst<LevelFinish>(/*includeInactive=*/true),
               scene.FindFirst<CheckPointCounter>(true), scene.FindFirst<TimedLevelFinish>(true));
}

bool PauseMenu::RaceEnded() {
  // The flag records that the search took place, not that it found anything, so a scene without a
  // finish is not searched again every frame.
  if (!finishFound_) {
    finishFound_ = true;
    lapFinish_.Reset(scene().FindFirst<LevelFinish>(/*includeInactive=*/true));
    checkPointFinish_.Reset(scene().FindFirst<CheckPointCounter>(true));
    timedFinish_.Reset(scene().FindFirst<TimedLevelFinish>(true));
  }
  return Ended(lapFinish_.get(), checkPointFinish_.get(), timedFinish_.get());
}

void PauseMenu::OnFrame() {
  if (pauseButton && RaceEnded()) pauseButton->SetActive(false);
}

void PauseMenu::PauseButton() {
  if (RaceEnded()) return;  // a press in the frame the race ended
  scene().services().time->timeScale = 0.0f;
  if (pausePanel) pausePanel->SetActive(true);
}

void PauseMenu::ResumeButton() {
  if (pausePanel) pausePanel->SetActive(false);
  scene().services().time->timeScale = 1.0f;
}

void PauseMenu::RestartButton() {
  scene().services().time->timeScale = 1.0f;
  if (Levels* levels = scene().FindFirst<Levels>(/*includeInactive=*/true)) levels->Restart();
}

void PauseMenu::MenuButton(const std::string& sceneName) {
  if (Levels* levels = scene().FindFirst<Levels>(/*includeInactive=*/true))
    levels->theButton(sceneName);
}

}  // namespace bw
