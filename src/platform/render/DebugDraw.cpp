/*
 * Collects coloured line segments in one capped list, gated by the enabled flag; spheres are
 * broken into lines and pass through the same cap.
 */
#include "platform/render/DebugDraw.h"

#include <cmath>

#include "platform/scene/Scene.h"

namespace bw {

void DebugDraw::SetEnabled(bool on) {
  if (on) segments_.reserve(kMaxSegments);
  enabled_ = on;
}

void DebugDraw::Line(Vec3 a, Vec3 b, Vec3 color) {
  // The cap equals the reserved size, so push_back stays within that memory.
  if (enabled_ && segments_.size() < kMaxSegments) segments_.push_back({a, b, color});
}

// Draws circles in the xy, yz and zx planes, 16 chords each, so one sphere takes 48 segments.
void DebugDraw::WireSphere(Vec3 c, float r, Vec3 color) {
  if (!enabled_) return;
  constexpr int kSegments = 16;
  const Vec3 axes[3][2] = {{{1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}}};
  for (const auto& plane : axes)
    for (int i = 0; i < kSegments; ++i) {
      float a0 = 6.2831853f * i / kSegments, a1 = 6.2831853f * (i + 1) / kSegments;
      Line(c + (plane[0] * std::cos(a0) + plane[1] * std::sin(a0)) * r,
           c + (plane[0] * std::cos(a1) + plane[1] * std::sin(a1)) * r, color);
    }
}

void DrawDebugLine(const Component& from, Vec3 a, Vec3 b, Vec3 color) {
  if (DebugDraw* d = from.scene().services().debugDraw) d->Line(a, b, color);
}

}  // namespace bw
