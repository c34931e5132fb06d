// A rounded panel's triangles cover its rounded shape exactly once: the fill inside the border,
// the border band around it, never both (a pixel covered twice would blend twice) and nothing
// beyond the corners' arcs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/UiShapes.h"

namespace bw {
namespace {

struct Panel {
  const char* name;
  UiRect rect;
  float radius, border;
};

// How many of the triangles whose red is `red` cover point (x, y).
int Covering(const std::vector<float>& v, float red, float x, float y) {
  int count = 0;
  const int k = ShapeBatch::kFloats;
  for (size_t t = 0; t + 3 * k <= v.size(); t += 3 * k) {
    if (v[t + 4] != red) continue;
    auto side = [&](int i, int j) {
      const float *a = &v[t + i * k], *b = &v[t + j * k];
      return (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
    };
    float s0 = side(0, 1), s1 = side(1, 2), s2 = side(2, 0);
    if ((s0 > 0 && s1 > 0 && s2 > 0) || (s0 < 0 && s1 < 0 && s2 < 0)) ++count;
  }
  return count;
}

// How far inside (negative) or outside a rounded rectangle a point lies.
float Beyond(const UiRect& r, float radius, float x, float y) {
  float cx = std::clamp(x, r.x + radius, r.x + r.width - radius);
  float cy = std::clamp(y, r.y + radius, r.y + r.height - radius);
  float dx = x - cx, dy = y - cy;
  if (x >= r.x + radius && x <= r.x + r.width - radius)
    return std::max(r.y - y, y - (r.y + r.height));
  if (y >= r.y + radius && y <= r.y + r.height - radius)
    return std::max(r.x - x, x - (r.x + r.width));
  return std::sqrt(dx * dx + dy * dy) - radius;
}

TEST(ShapeBatch, RoundedPanelsCoverTheirShapeOnceWithFillInsideTheBorder) {
  const Panel panels[] = {
      {"rounded with a border", {20, 30, 160, 120}, 16, 3},
      {"rounded without a border", {0, 0, 320, 220}, 16, 0},
      {"a circle", {10, 10, 84, 84}, 42, 3},
      {"corners smaller than the border", {5, 5, 60, 40}, 2, 4},
      {"square corners", {5, 5, 60, 40}, 0, 2},
  };
  const Rgba fill{0.25f, 0, 0, 0.4f}, edge{0.75f, 1, 1, 0.8f};
  for (const Panel& p : panels) {
    SCOPED_TRACE(p.name);
    std::vector<float> v;
    ShapeBatch(v, 0, 0).Rounded(p.rect, p.radius, fill, p.border, edge);
    const UiRect inner{p.rect.x + p.border, p.rect.y + p.border, p.rect.width - 2 * p.border,
                       p.rect.height - 2 * p.border};
    const float innerRadius = std::max(p.radius - p.border, 0.0f);
    // The arcs are drawn in steps, so a point counts only this far from a boundary.
    const float margin = 1.0f;
    // (Steps unlike in x and y keep the points off the fans' diagonal edges.)
    for (float y = p.rect.y - 3.93f; y < p.rect.y + p.rect.height + 4; y += 0.6917f)
      for (float x = p.rect.x - 3.87f; x < p.rect.x + p.rect.width + 4; x += 0.7731f) {
        const int filled = Covering(v, fill.r, x, y), edged = Covering(v, edge.r, x, y);
        ASSERT_LE(filled + edged, 1) << "covered twice at " << x << ", " << y;
        const float outer = Beyond(p.rect, p.radius, x, y);
        const float inside = Beyond(inner, innerRadius, x, y);
        if (outer > margin) {
          ASSERT_EQ(filled + edged, 0) << "drawn beyond at " << x << ", " << y;
        }
        if (inside < -margin) {
          ASSERT_EQ(filled, 1) << "no fill at " << x << ", " << y;
        }
        if (p.border > 2 * margin && inside > margin && outer < -margin) {
          ASSERT_EQ(edged, 1) << "no border at " << x << ", " << y;
        }
      }
  }
}

}  // namespace
}  // namespace bw
