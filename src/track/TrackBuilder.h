// Builds a level's track from a short list of control points and widths: road, kerbs and ground
// (tagged "Terrain", so opponents' sensors look past them), barriers, and waypoint lanes for the
// opponents and the autopilot. The geometry is made while the scene file loads, so opponents can
// name the lanes as their paths; the placements (checkpoints, finish, pickups) are set along the
// road by distance when the scene is created.
#pragma once

#include <memory>
#include <vector>

#include "platform/scene/Described.h"
#include "track/TrackMeshes.h"

namespace bw {

// An object set on the road at a distance from the start, turned to face along it.
struct TrackPlacement {
  Ref<SceneObject> target;
  float distance = 0;
  float offset = 0;  // metres to the right of the centre line
  float height = 0;
};

// A waypoint loop made under the builder, named `name`, `offset` metres right of the centre line.
struct TrackLane {
  std::string name;
  float offset = 0;
  float spacing = 12;
  float start = 0;  // distance of the first waypoint: just ahead of the cars that follow the lane
};

class TrackBuilder final : public Component {
 public:
  static void Describe(ClassBuilder<TrackBuilder>& c);

  std::vector<Vec3> points;       // control points of the closed loop, in world space
  std::vector<float> widths{10};  // road width at each point (or one for all)
  float spacing = 2;              // metres between the road's cross sections
  TrackStyle style;
  std::vector<TrackLane> lanes;
  std::vector<TrackPlacement> placements;

  // What keeps the fields from making a track, as (field, message); checked before building.
  std::vector<std::pair<std::string, std::string>> Problems() const;

  // The centre line, once built.
  const TrackShape* shape() const { return shape_.get(); }
  // The pose of the road at a distance (wrapped), `offset` metres to the right.
  void PoseAt(float distance, float offset, Vec3& position, Quat& rotation) const;

  void OnCreate() override;

 private:
  void Build();
  // What the track shows beyond its road (see TrackScenery), drawn only.
  void Dress();
  std::shared_ptr<const TrackShape> shape_;  // shared: copies of the builder share the line
};

}  // namespace bw
