// The replay's view: it cuts between the chase view (the level's own camera) and cameras beside
// the track, each watching the player's car go by, as a race on television does.
#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace bw {

class Scene;

class ReplayCamera {
 public:
  static constexpr float kSpotEvery = 110;    // metres of racing line between trackside cameras
  static constexpr float kSpotBeside = 16;    // metres beside the line
  static constexpr float kSpotHeight = 6;     // metres up
  static constexpr float kCutInside = 70;     // a camera ahead of the car this close takes over
  static constexpr float kLetGoAfter = 35;    // and lets go once the car is this far past it
  static constexpr double kChaseAtLeast = 3;  // seconds of the chase view between cameras

  // The view at `sceneTime`; false for the scene's own camera (the chase view).
  bool View(Scene& scene, double sceneTime, Vec3& position, Quat& rotation);

 private:
  void PlaceSpots(Scene& scene);

  bool placed_ = false;
  std::vector<Vec3> spots_;
  int current_ = -1;  // the trackside camera in use; -1: the chase view
  double cutAt_ = 0;
};

}  // namespace bw
