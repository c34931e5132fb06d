// Navigation buttons of a scene: load the next level (unlocking it, as winning does), restart the
// current scene, or load a scene of the build list by name. Level n is the scene with build index
// n.
#pragma once

#include <cstdint>
#include <string>

#include "platform/scene/Described.h"

namespace bw {

class Levels final : public Component {
 public:
  static void Describe(ClassBuilder<Levels>& c);

  // Build index of the scene after this one; recomputed when the scene starts.
  int32_t LoadNextScene = 0;

  void OnSceneStart() override;

  // Loads the scene after this one and raises "levelAt" to it, never lowers it. In the last scene
  // of the build list there is no next one: nothing loads and the refusal goes to standard error.
  void LoadNextLevel();
  // Loads the active scene again; "levelAt" and the time scale stay as they are.
  void Restart();
  // Loads the named scene of the build list at time scale 1.
  void theButton(const std::string& sceneName);
};

}  // namespace bw
