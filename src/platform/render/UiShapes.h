// Flat shapes for the widget pass: triangles, discs, rings, rounded rectangles and thick lines,
// appended as coloured triangles that sample the atlas's white corner. Icons are built from them.
#pragma once

#include <vector>

#include "platform/ui/UiLayout.h"
#include "platform/ui/Widgets.h"

namespace bw {

struct Rgba {
  float r, g, b, a;
  Rgba Shaded(float k) const { return {r * k, g * k, b * k, a}; }
};

class ShapeBatch {
 public:
  static constexpr int kFloats = 9;  // position, uv, rgba, outline opacity
  ShapeBatch(std::vector<float>& vertices, float whiteU, float whiteV)
      : v_(vertices), u_(whiteU), w_(whiteV) {}

  void Tri(float ax, float ay, float bx, float by, float cx, float cy, Rgba c);
  void Rect(float x0, float y0, float x1, float y1, Rgba c);
  void Disc(float cx, float cy, float radius, Rgba c);
  // A band between two radii from angle a0 to a1 (radians, 0 to the right, growing clockwise on
  // the screen since y points down).
  void Arc(float cx, float cy, float r0, float r1, float a0, float a1, Rgba c);
  void Line(float x0, float y0, float x1, float y1, float width, Rgba c);
  // A rectangle with round corners of `radius`, filled, and a band of `border` inside its edge.
  void Rounded(const UiRect& r, float radius, Rgba fill, float border, Rgba edge);

 private:
  void Vertex(float x, float y, Rgba c);
  std::vector<float>& v_;
  float u_, w_;
};

// An icon centred in `r`, on the largest square that fits.
void DrawIcon(ShapeBatch& batch, IconKind icon, const UiRect& r, Rgba c);

}  // namespace bw
