// The autopilot (`--autopilot`): drives the player's car along the level's racing line the way a
// player would, only through the "Forward" and "Backward" pedals and the "Horizontal" axis. It runs
// at the frame's input step, reads the active player car's pose and speed, steers towards a point
// ahead on the line, brakes before bends it cannot take at its speed, and backs up when stuck.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Ref.h"

namespace bw {

class PlayerInput;
class RigidBody;
class Scene;
class SceneObject;

struct AutopilotTuning {
  float lateralGrip = 7.5f;       // m/s², the sideways acceleration it trusts in a bend
  float braking = 5.0f;           // m/s², the slowing it plans on before a bend
  float lookAheadMin = 7.0f;      // m to the steering target at standstill
  float lookAheadPerMps = 0.45f;  // and further per m/s of speed
  float fullLockAngle = 25.0f;    // degrees off the target that give full steering
  float stuckAfter = 2.5f;        // seconds without 3 m of progress along the line
  float reverseFor = 3.0f;        // seconds of backing up at most, once stuck
  float passGap = 3.0f;           // metres between centres beside a car it passes
  float lookForCars = 45.0f;      // metres ahead it watches for cars to pass
};

class Autopilot {
 public:
  explicit Autopilot(AutopilotTuning tuning = {}) : tuning_(tuning) {}

  // Step 2 of each frame: drives the player's car of `scene` (none yet: nothing happens).
  void Apply(Scene* scene, PlayerInput& input);

  // What it asked for in the last frame: -1 brake or reverse, 0 coast, 1 accelerate.
  int pedal() const { return pedal_; }
  float steering() const { return steering_; }

 private:
  enum class Mode { Drive, Reverse };
  bool Acquire(Scene& scene);
  void SetPedal(PlayerInput& input, int pedal);
  // The point `distance` metres along the line from the car's nearest point.
  Vec3 PointAhead(float distance) const;
  float SafeSpeed(float speed) const;
  void TrackNearest(Vec3 position);
  // The line's unit right vector at a distance along it.
  Vec3 RightAt(float distance) const;
  // Where to drive across the road (metres right of the line) to pass the cars ahead, and the
  // speed not to run into one it cannot pass.
  void PlanPassing(Vec3 position, Vec3 forward, float& offset, float& speedCap) const;

  AutopilotTuning tuning_;
  Ref<SceneObject> car_;
  RigidBody* body_ = nullptr;
  Ref<SceneObject> line_;
  std::vector<Ref<RigidBody>> others_;  // the opponents' bodies
  float halfWidth_ = 4.0f;              // of the road, less a margin, where the offset may go
  std::vector<Vec3> points_;            // the racing line, a closed loop
  std::vector<float> distances_;        // along the loop to each point
  std::vector<float> cornerSpeed_;      // m/s the bend at each point allows
  float length_ = 0;
  size_t nearest_ = 0;
  float along_ = 0;  // the car's distance along the loop
  int64_t framesWithCar_ = 0;
  Mode mode_ = Mode::Drive;
  float stuckTime_ = 0;
  float progressMark_ = 0;  // `along_` when the stuck timer last restarted
  float offset_ = 0;        // metres right of the line it drives at
  float reverseTime_ = 0;
  int pedal_ = 0;
  float steering_ = 0;
};

}  // namespace bw
