/*
 * Samples the object's lifted position each frame and keeps it in a ring buffer once it is far
 * enough from the newest point.
 */
#include "platform/render/TrailRibbon.h"

#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Transform.h"

namespace bw {

void TrailRibbon::Describe(ClassBuilder<TrailRibbon>& c) {
  c.Field("width", &TrailRibbon::width)
      .Field("color", &TrailRibbon::color)
      .Field("alpha", &TrailRibbon::alpha)
      .Field("minVertexDistance", &TrailRibbon::minVertexDistance)
      .Field("maxPoints", &TrailRibbon::maxPoints)
      .Check<int32_t>(
          &TrailRibbon::maxPoints, [](const int32_t& n) { return n >= 2 && n <= 65536; },
          "use 2 to 65536 points")
      .Field("lift", &TrailRibbon::lift);
}
BW_REGISTER_COMPONENT(TrailRibbon);

void TrailRibbon::OnCreate() {
  points_.assign(static_cast<size_t>(maxPoints < 2 ? 2 : maxPoints), Vec3{});
  first_ = count_ = 0;
}

void TrailRibbon::OnFrame() {
  Vec3 p = transform().position() + transform().up() * lift;
  // Compares squares, which spares a root; an empty trail takes its first point at once.
  if (count_ == 0 || (p - point(count_ - 1)).SqrLength() >= minVertexDistance * minVertexDistance)
    AddPoint(p);
}

void TrailRibbon::AddPoint(Vec3 p) {
  // Reserves the ring if a point comes before OnCreate; the modulo below needs a size above zero.
  if (points_.empty()) OnCreate();
  if (count_ < points_.size()) {
    points_[(first_ + count_) % points_.size()] = p;
    ++count_;
  } else {
    // Full: the oldest slot takes the new point. With 4 slots and first_ at 3, slot 3 is
    // overwritten and first_ wraps to 0.
    points_[first_] = p;
    first_ = (first_ + 1) % points_.size();
  }
}

}  // namespace bw
