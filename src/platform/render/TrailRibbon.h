// A ribbon left on the road where its object has been: skid trails are objects that ride under a
// wheel while it slips, then stay behind. Points are kept in world space, at most `maxPoints`
// (the oldest go first), in memory reserved when the trail is created.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Described.h"

namespace bw {

class TrailRibbon final : public Component {
 public:
  static void Describe(ClassBuilder<TrailRibbon>& c);
  float width = 0.25f;
  Vec3 color{0.08f, 0.08f, 0.08f};
  float alpha = 0.8f;
  float minVertexDistance = 0.2f;
  int32_t maxPoints = 256;
  // Lifted this far off the surface the object rides on, so the road does not hide it.
  float lift = 0.02f;

  void OnCreate() override;
  void OnFrame() override;
  // Points oldest first: i from 0 to pointCount() - 1.
  size_t pointCount() const { return count_; }
  Vec3 point(size_t i) const { return points_[(first_ + i) % points_.size()]; }
  void AddPoint(Vec3 p);

 private:
  std::vector<Vec3> points_;
  size_t first_ = 0, count_ = 0;
};

}  // namespace bw
