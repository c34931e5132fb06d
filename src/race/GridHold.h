// Holds every car on the grid during the start countdown: from the scene's start until the race
// clock runs, every opponent driver brakes and puts no power down, and so does the player's car
// whatever its pedals say; the player's car goes as the clock starts, and each opponent goes back
// to the braking the scene gave it, the first in scene order as the clock starts and the last
// `releaseWithin` seconds later, the others evenly between, so they leave the grid spaced by time.
// The drivers and the race rules stay as they are: the level holds them.
#pragma once

#include <vector>

#include "platform/scene/Described.h"

namespace bw {

class CarAI;
class DriveInput;
class TimeController;

class GridHold final : public Component {
 public:
  static void Describe(ClassBuilder<GridHold>& c);

  float releaseWithin = 0;  // seconds from the first opponent leaving the grid to the last

  void OnSceneStart() override;
  void OnPhysicsStep() override;

 private:
  struct Held {
    Ref<CarAI> driver;
    bool braking = false;  // the scene's own setting, given back at its release
  };
  TimeController* clock_ = nullptr;
  std::vector<Held> held_;
  std::vector<Ref<DriveInput>> players_;  // every garage car's input: any may be the player's
  size_t released_ = 0;
  float running_ = 0;  // seconds of the running clock
};

}  // namespace bw
