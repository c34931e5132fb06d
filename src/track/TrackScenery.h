// Everything a track shows beyond its road, built once when the level is created and drawn only:
// terrain that rises and falls away from the road, the setting's kit along the track (never on
// the road or within the barriers), the start and finish gantry with its chequered line and start
// lights, arches at the gates, chevron boards before sharp bends, and a look for the scenery
// pieces that carry colliders. The pieces come from a generator of their own, seeded from the
// track, so the game's random sequence is untouched. Batched by square tiles of the ground, so a
// frame draws few meshes and whole tiles out of view are skipped.
#pragma once

#include <cstdint>
#include <vector>

#include "track/SceneryKit.h"
#include "track/TrackMeshes.h"
#include "track/TrackSetting.h"

namespace bw {

struct TrackMarker {
  enum class Kind { Finish, Gate };
  Kind kind = Kind::Gate;
  float distance = 0;
};

// A box collider of the track's scenery that should look like something.
struct SceneryBlock {
  Vec3 position;  // on the ground
  float width = 2, height = 4;
};

struct SceneryTile {
  Vec3 centre;
  SceneryBatch batch;
};

struct TrackSceneryInput {
  const TrackShape* shape = nullptr;
  const TrackStyle* style = nullptr;
  const TrackSetting* setting = nullptr;
  uint64_t seed = 1;
  std::vector<TrackMarker> markers;
  std::vector<SceneryBlock> blocks;
};

std::vector<SceneryTile> BuildTrackScenery(const TrackSceneryInput& in);

// A seed that follows from the track's shape alone.
uint64_t TrackSeed(const std::vector<Vec3>& points);

// Distance from p to the nearest road edge along the ground (negative on the road).
float DistanceFromRoad(const TrackShape& shape, Vec3 p);

}  // namespace bw
