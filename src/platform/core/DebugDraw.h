// Development drawing: lines and wire spheres recorded during a frame, drawn later by the
// development overlay. It has no effect on play; tests read what was recorded.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/Math.h"

namespace bw {

class DebugDraw {
 public:
  struct Line {
    Vec3 from, to, color;
  };
  struct WireSphere {
    Vec3 centre;
    float radius;
    Vec3 color;
  };

  // The colour of what is drawn next (red, green, blue from 0 to 1).
  void SetColor(Vec3 color) { color_ = color; }
  Vec3 color() const { return color_; }
  void DrawLine(Vec3 from, Vec3 to) { DrawLine(from, to, color_); }
  void DrawLine(Vec3 from, Vec3 to, Vec3 color) {
    if (lines_.size() < kMaxItems) lines_.push_back({from, to, color});
  }
  void DrawWireSphere(Vec3 centre, float radius) { DrawWireSphere(centre, radius, color_); }
  void DrawWireSphere(Vec3 centre, float radius, Vec3 color) {
    if (spheres_.size() < kMaxItems) spheres_.push_back({centre, radius, color});
  }
  // Keeps the memory, so a steady frame records without allocating.
  void Clear() {
    lines_.clear();
    spheres_.clear();
  }

  const std::vector<Line>& lines() const { return lines_; }
  const std::vector<WireSphere>& spheres() const { return spheres_; }

 private:
  static constexpr size_t kMaxItems = 1 << 16;  // a runaway caller cannot grow it without bound
  Vec3 color_{1, 1, 1};
  std::vector<Line> lines_;
  std::vector<WireSphere> spheres_;
};

}  // namespace bw
