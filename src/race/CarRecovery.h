// Puts a car that cannot go on back on the road: a car on its side or roof, or one that is driven
// (a pedal held, or an opponent) but has moved less than 3 m in 3 s while the race clock runs, is
// set back on the road at the last point it passed, facing along the racing line, after a short
// fade (drawn on the screen for the player's car). The player can ask for it with the `r` key or
// the `ResetButton`. An idle player's car is left where it stands. Every car carries one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/core/Math.h"
#include "platform/scene/Described.h"

namespace bw {

class DriveInput;
class Image;
class RigidBody;
class TimeController;
class TrackShape;

class CarRecovery final : public Component {
 public:
  static void Describe(ClassBuilder<CarRecovery>& c);

  float stuckDistance = 3;   // metres a driven car must cover ...
  float stuckSeconds = 3;    // ... within this time
  float tippedSeconds = 1;   // this long on its side or roof counts as a flip
  float fadeSeconds = 0.4f;  // the fade to black before the put-back, and back after it

  // Times it was found on its side or roof, and times it was put back, this scene.
  int flips() const { return flips_; }
  int recoveries() const { return recoveries_; }
  // True from the start of a fade until the car is back on the road.
  bool recovering() const { return fading_; }
  // Starts a put-back now (the player's key and button); nothing while one runs.
  void Request();
  // The player's car: tagged "Player" and driven by no opponent driver.
  bool IsPlayer() const;

  void OnSceneStart() override;
  void OnFrame() override;

 private:
  bool Driven() const;
  bool ClockRuns() const;
  void TrackRoad();
  void PutBack();
  void SetFade(float alpha);

  RigidBody* body_ = nullptr;
  const TrackShape* track_ = nullptr;
  Ref<TimeController> clock_;
  Ref<DriveInput> input_;  // the player's pedals; none on an opponent
  bool opponent_ = false;
  bool player_ = false;
  Ref<SceneObject> fade_;  // the player's fade image, if the level has one
  size_t lastSample_ = 0;
  Vec3 mark_;
  float markTime_ = 0;
  float tippedTime_ = 0;
  bool tipped_ = false;  // counted as a flip already
  bool fading_ = false;
  bool putBack_ = false;  // in this fade
  float fadeTime_ = 0;    // since the fade started; the put-back is at fadeSeconds
  bool keyWasDown_ = false;
  int flips_ = 0;
  int recoveries_ = 0;
};

// The on-screen button's operation: asks the active player car to be put back.
class RecoveryButton final : public Component {
 public:
  static void Describe(ClassBuilder<RecoveryButton>& c);
  void Recover();
};

}  // namespace bw
