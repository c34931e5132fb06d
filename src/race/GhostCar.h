// The ghost car of lap races: the player's best run of the level, from its kept replay, drawn as a
// translucent car that nothing collides with (it has no body or collider), and the time gap to it
// at each lap point and at the finish. Objects made at run time write nothing to the events file,
// so a race with a ghost replays as one without. The setting `SettingGhost` (0: off) in the save
// turns it off; it is on when the key is missing.
#pragma once

#include <string>

#include "platform/app/ReplayFile.h"
#include "platform/scene/Ref.h"

namespace bw {

class Game;
class Label;
class ReplayRecorder;
class Scene;
class SceneObject;

inline constexpr const char* kGhostSettingKey = "SettingGhost";

class GhostCar {
 public:
  static constexpr float kGapShownFor = 3.0f;  // seconds a gap stays on screen

  // Where the best runs are kept (empty: no ghost).
  explicit GhostCar(const ReplayRecorder* recorder) : recorder_(recorder) {}
  // At each frame's input step: a new lap race's scene gets its ghost; the ghost follows the best
  // run's time; lap points passed show the gap.
  void Observe(Game& game);

 private:
  void Begin(Game& game, Scene& scene);
  void ShowGap(double gap);

  const ReplayRecorder* recorder_;
  const Scene* scene_ = nullptr;
  bool active_ = false;
  Replay best_;
  Ref<SceneObject> ghost_;
  Ref<Label> gapText_;
  double time_ = 0;
  double gapLeft_ = 0;
  int lapPoints_ = 0;
  bool finished_ = false;
};

}  // namespace bw
