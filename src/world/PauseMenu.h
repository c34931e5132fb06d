// The pause panel's buttons. `PauseButton` stops scaled time (physics, clocks, sequences) and shows
// the panel; `ResumeButton` hides it and lets time run. Restarting or leaving for the menu goes
// through the scene's navigation at normal speed, so the next scene does not start frozen.
#pragma once

#include "platform/scene/ClassRegistry.h"

namespace bw {

class PauseMenu final : public Component {
 public:
  static void Describe(ClassBuilder<PauseMenu>& c);

  Ref<SceneObject> pausePanel;

  void PauseButton();
  void ResumeButton();
  void RestartButton();
  void MenuButton(const std::string& sceneName);
};

}  // namespace bw
