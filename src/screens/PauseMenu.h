// The pause panel's buttons. `PauseButton` stops scaled time (physics, clocks, sequences) and shows
// the panel; `ResumeButton` hides it and lets time run. Restarting or leaving for the menu goes
// through the scene's navigation; every scene starts at normal speed. Once the race has ended (a
// win or a loss) pausing is no longer offered: the pause button goes and a press does nothing, so
// the pause panel never opens over an end panel.
#pragma once

#include "platform/scene/Described.h"

namespace bw {

class CheckPointCounter;
class LevelFinish;
class TimedLevelFinish;

class PauseMenu final : public Component {
 public:
  static void Describe(ClassBuilder<PauseMenu>& c);

  Ref<SceneObject> pausePanel;
  Ref<SceneObject> pauseButton;  // hidden once the race has ended

  void OnFrame() override;

  void PauseButton();
  void ResumeButton();
  void RestartButton();
  void MenuButton(const std::string& sceneName);

 private:
  bool RaceEnded();

  // The level's finish, found once: a lookup through the scene every frame costs more than a car.
  bool finishFound_ = false;
  Ref<LevelFinish> lapFinish_;
  Ref<CheckPointCounter> checkPointFinish_;
  Ref<TimedLevelFinish> timedFinish_;
};

// True once the scene's race has ended in a win or a loss; false in a scene without a race.
bool RaceHasEnded(const Scene& scene);

}  // namespace bw
