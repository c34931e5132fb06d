// The centre line of a closed track: a smooth loop through a few control points, each with its road
// width, sampled evenly by distance so the builder and the placements can ask "where is the road
// at 420 m?".
#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace bw {

struct TrackSample {
  Vec3 position;  // on the centre line
  Vec3 forward;   // unit, along the direction of travel
  Vec3 right;     // unit, level, to the driver's right
  float width = 10;
  float distance = 0;  // from the first control point along the line
};

class TrackShape {
 public:
  // At least three control points; `widths` has one entry per point (or one for all). `spacing`
  // is the distance between samples in metres.
  TrackShape(std::vector<Vec3> points, std::vector<float> widths, float spacing = 2.0f);

  float length() const { return length_; }
  // Samples from distance 0 up to the end; the loop closes back onto the first.
  const std::vector<TrackSample>& samples() const { return samples_; }
  // The road at any distance (wrapped into the loop), interpolated between samples.
  TrackSample At(float distance) const;
  // The sample nearest `p` on the ground plane among `count` samples from `first` on, round the
  // loop, if nearer than `best` at its squared flat distance `bestDistance` (the first of equals).
  void NearestOnGround(Vec3 p, size_t first, size_t count, size_t& best, float& bestDistance) const;

 private:
  std::vector<TrackSample> samples_;
  std::vector<float> groundX_, groundZ_;  // the samples' x and z, for the nearest search
  float length_ = 0;
};

}  // namespace bw
