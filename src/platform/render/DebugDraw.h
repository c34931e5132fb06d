// Lines and wire spheres of the development overlay. Any hook may add them (an opponent's sensor
// rays in its physics step, a path's waypoints in DrawDevOverlay); they show in the next drawn
// frame while the overlay is on, and are cleared after it. With the overlay off they cost one test
// each.
#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace bw {

class Component;

class DebugDraw {
 public:
  struct Segment {
    Vec3 a, b, color;
  };
  static constexpr size_t kMaxSegments = 32768;  // more in one frame are dropped

  bool enabled() const { return enabled_; }
  // Turning it on reserves its memory once, so drawing never allocates.
  void SetEnabled(bool on);

  void Line(Vec3 a, Vec3 b, Vec3 color);
  void WireSphere(Vec3 centre, float radius, Vec3 color);
  const std::vector<Segment>& segments() const { return segments_; }
  void Clear() { segments_.clear(); }

 private:
  bool enabled_ = false;
  std::vector<Segment> segments_;
};

// A line in the overlay of the component's scene, when the run has one and it is on.
void DrawDebugLine(const Component& from, Vec3 a, Vec3 b, Vec3 color);

}  // namespace bw
