// Keeps a finish at the end of the course honest: the line counts only once the player has driven
// the course, passing the level's points in order and in the race direction. The points are the
// lap race's `LapPointCounter` objects, the checkpoint race's `CheckPoint`s, or the timed race's
// checkpoints (`TimedCheckPointCounter`, `TimedCheckPoint`), in scene order, each facing along the
// road as the track builder places it; their lines are taken when the race starts, so a one-shot
// checkpoint that is gone still counts. Until the course is driven the finish's trigger volume is
// switched off, so the finish's own rule (the first entry while the race is open wins) stays as it
// is, the timed race's count runs on, and a car backed over the line from the grid wins nothing.
// Backing over a point takes its pass back. In a checkpoint race the checkpoints are gated
// instead of the finish (which asks for its count of them itself): only the next one in course
// order takes the player, and only coming from behind it, so a checkpoint counts in the course's
// order and direction and the race cannot be driven backwards. A level without such points has
// its finish open.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Described.h"

namespace bw {

class CheckPointCounter;
class Collider;
class LevelFinish;
class TimedLevelFinish;

class FinishGate final : public Component {
 public:
  static void Describe(ClassBuilder<FinishGate>& c);

  void OnPhysicsStep() override;

  // Points passed so far, in order, and how many there are.
  size_t passed() const { return passed_; }
  size_t lapPoints() const { return lines_.size(); }

 private:
  // A point's line across the road, on the ground plane.
  struct Line {
    Vec3 position;
    Vec3 forward;  // the race direction
    Vec3 right;
    float halfWidth;
    float halfDepth;    // of the point's trigger volume, along the race direction
    Ref<Collider> own;  // a checkpoint race's checkpoint volume, switched by the gate
  };
  void Acquire();
  template <class Point>
  bool AddLine(Component& c);
  bool RaceOpen() const;
  // Which side of the line a point is on along the race direction, or 0 when it is beside the
  // road rather than on the line's span.
  static int Side(const Line& line, Vec3 point);
  // Metres beyond the line along the race direction (negative: behind); false beside the road.
  static bool Along(const Line& line, Vec3 point, float& along);
  // Only the next checkpoint takes the player, and only from behind it.
  void GateCheckPoints(Vec3 car);

  bool acquired_ = false;
  Ref<LevelFinish> lapFinish_;
  Ref<TimedLevelFinish> timedFinish_;
  Ref<CheckPointCounter> checkFinish_;
  Ref<Collider> volume_;  // the finish's trigger volume
  std::vector<Line> lines_;
  Ref<SceneObject> car_;
  Vec3 last_;
  size_t passed_ = 0;
  bool fromBehind_ = true;  // the car comes at the next checkpoint from behind it
};

}  // namespace bw
