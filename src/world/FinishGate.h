// Keeps the lap race's finish honest: the line counts only once the player has driven the lap,
// passing the level's lap points in order and in the race direction. Until then the finish object
// is kept inactive, so its own rule (the first entry while the race is open wins) stays as it is
// and a car backed over the line from the grid wins nothing. Backing over a lap point takes its
// pass back. The lap points are the scene's `LapPointCounter` objects in scene order, each facing
// along the road as the track builder places it; a level without them has its finish open.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/ClassRegistry.h"

namespace bw {

class LevelFinish;

class FinishGate final : public Component {
 public:
  static void Describe(ClassBuilder<FinishGate>& c);

  void OnPhysicsStep() override;

  // Lap points passed so far, in order, and how many there are.
  size_t passed() const { return passed_; }
  size_t lapPoints() const { return lines_.size(); }

 private:
  // A lap point's line across the road, on the ground plane.
  struct Line {
    Vec3 position;
    Vec3 forward;  // the race direction
    Vec3 right;
    float halfWidth;
  };
  void Acquire();
  // Which side of the line a point is on along the race direction, or 0 when it is beside the
  // road rather than on the line's span.
  static int Side(const Line& line, Vec3 point);

  bool acquired_ = false;
  Ref<LevelFinish> finish_;
  std::vector<Line> lines_;
  Ref<SceneObject> car_;
  Vec3 last_;
  size_t passed_ = 0;
};

}  // namespace bw
