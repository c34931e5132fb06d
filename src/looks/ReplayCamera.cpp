/*
 * Places cameras along the racing line once, then decides for each moment of the replay whether
 * one of them or the chase view shows the car. View keeps its choice between calls, so it expects
 * scene times that move forward.
 */
#include "looks/ReplayCamera.h"

#include <cmath>

#include "track/Path.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Scene.h"
#include "ai/LevelLookups.h"

namespace bw {

void ReplayCamera::PlaceSpots(Scene& scene) {
  Path* line = FindRacingLine(scene);
  if (!line || line->nodes.size() < 2) return;  // not gathered yet: the next frame tries again
  placed_ = true;
  std::vector<Vec3> points;
  for (Transform* t : line->nodes) points.push_back(t->position());
  // Distance from the current segment's start to the next camera. The remainder carries over: with
  // 55 and two 40 m segments, the first gets none and leaves 15, so the second has one 15 m in.
  float along = kSpotEvery * 0.5f;  // the first a little after the start
  int side = 1;
  for (size_t i = 0; i < points.size(); ++i) {
    // The modulo joins the last node to the first, closing the loop.
    Vec3 a = points[i], b = points[(i + 1) % points.size()];
    Vec3 d = b - a;
    d.y = 0;
    float length = d.Length();
    if (length < 1e-3f) continue;
    d = d * (1.0f / length);
    Vec3 right{d.z, 0, -d.x};
    for (; along < length; along += kSpotEvery, side = -side)
      spots_.push_back(a + d * along + right * (kSpotBeside * side) + Vec3{0, kSpotHeight, 0});
    along -= length;
  }
}

bool ReplayCamera::View(Scene& scene, double sceneTime, Vec3& position, Quat& rotation) {
  if (!placed_) PlaceSpots(scene);
  RigidBody* body = FindPlayerCar(scene);
  if (!body || spots_.empty()) return false;
  Transform& car = body->object().transform();
  Vec3 at = car.position();
  Vec3 forward = car.forward();
  auto flatDistance = [&](Vec3 spot) {
    Vec3 d = spot - at;
    d.y = 0;
    return d.Length();
  };
  if (current_ >= 0) {
    Vec3 spot = spots_[static_cast<size_t>(current_)];
    Vec3 toSpot = spot - at;
    // A negative dot product with the car's heading means the camera is behind it.
    bool past = toSpot.x * forward.x + toSpot.z * forward.z < 0;
    if (past && flatDistance(spot) > kLetGoAfter) {
      current_ = -1;
      // Starts the chase view's minimum time, which the branch below waits out before another cut.
      cutAt_ = sceneTime;
    }
  } else if (sceneTime - cutAt_ >= kChaseAtLeast) {
    // Takes the first match in track order, which need not be the nearest.
    for (size_t i = 0; i < spots_.size(); ++i) {
      Vec3 toSpot = spots_[i] - at;
      bool ahead = toSpot.x * forward.x + toSpot.z * forward.z > 0;
      if (ahead && flatDistance(spots_[i]) < kCutInside) {
        current_ = static_cast<int>(i);
        cutAt_ = sceneTime;
        break;
      }
    }
  }
  // The outputs stay untouched when the chase view is chosen.
  if (current_ < 0) return false;
  position = spots_[static_cast<size_t>(current_)];
  rotation = Quat::Facing(at + Vec3{0, 0.8f, 0} - position);
  return true;
}

}  // namespace bw
