/*
 * Records where its object has been as a ring of world points, adding one when the object has
 * moved far enough since the last. AddPoint can also be called before OnCreate.
 */
#include "platform/render/TrailRenderer.h"

#include "platform/scene/Transform.h"

namespace bw {

void TrailRenderer::Describe(ClassBuilder<TrailRenderer>& c) {
  c.Field("width", &TrailRenderer::width)
      .Field("color", &TrailRenderer::color)
      .Field("alpha", &TrailRenderer::alpha)
      .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
      .Field("maxPoints", &TrailRenderer::maxPoints)
      .Check<int32_t>(
          &TrailRenderer::maxPoints, [](const int32_t& n) { return n >= 2 && n <= 65536; },
          "use 2 to 65536 points")
      .Field("lift", &TrailRenderer::lift);
}
BW_REGISTER_COMPONENT(TrailRenderer);

void TrailRenderer::OnCreate() {
  points_.assign(static_cast<size_t>(maxPoints < 2 ? 2 : maxPoints), Vec3{});
  first_ = count_ = 0;
}

void TrailRenderer::OnFrame() {
  Vec3 p = transform().position() + transform().up() * lift;
  // Comparing squared lengths spares a root; an empty trail takes its first point at once.
  if (count_ == 0 || (p - point(count_ - 1)).SqrLength() >= minVertexDistance * minVertexDistance)
    AddPoint(p);
}

void TrailRenderer::AddPoint(Vec3 p) {
  // Without this the modulo below would divide by zero.
  if (points_.empty()) OnCreate();
  if (count_ < points_.size()) {
    points_[(first_ + count_) % points_.size()] = p;
    ++count_;
  } else {
    points_[first_] = p;
    // The next oldest point becomes the first: with 4 slots, 3 wraps to 0.
    first_ = (first_ + 1) % points_.size();
  }
}

}  // namespace bw
