// The track's geometry from its centre line: road, kerbs, barriers and ground as triangle lists
// with vertex colours. The track builder hands them to the physics and to the renderer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Mesh.h"
#include "track/TrackShape.h"

namespace bw {

struct TrackStyle {
  float kerbWidth = 1.0f;
  float barrierGap = 3.0f;  // from the kerb's outer edge to the barrier
  float barrierHeight = 1.0f;
  float barrierThickness = 0.6f;
  float groundMargin = 80.0f;
  float sceneryEvery = 0.0f;   // metres between scenery pieces along the road; 0: none
  float sceneryOffset = 8.0f;  // metres beyond the barriers
  float sceneryHeight = 6.0f;  // of the tallest piece
  Vec3 roadColor{0.28f, 0.28f, 0.3f};
  Vec3 kerbColorA{0.85f, 0.1f, 0.1f};
  Vec3 kerbColorB{0.95f, 0.95f, 0.95f};
  Vec3 barrierColor{0.55f, 0.58f, 0.62f};
  Vec3 barrierColorB{0.55f, 0.58f, 0.62f};  // blocks alternate with barrierColor
  float barrierBlock = 6;                   // metres per block
  std::string setting = "meadow";           // see TrackSetting
  Vec3 groundColor{0.25f, 0.5f, 0.2f};
};

struct TrackMeshes {
  Mesh road;
  Mesh kerbs;
  Mesh barriers;
  Mesh ground;
};

TrackMeshes BuildTrackMeshes(const TrackShape& shape, const TrackStyle& style);

}  // namespace bw
