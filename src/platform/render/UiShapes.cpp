/*
 * Builds flat shapes and icons out of triangles appended to a vertex list that the batch's owner
 * draws later. Each shape comes down to Tri and then Vertex, which stamps the batch's one uv on
 * every corner. Icons are described on a unit square, and Unit scales them to pixels before
 * passing them to the same shape methods. Nothing is sorted, so what is added later covers what
 * came before.
 */
#include "platform/render/UiShapes.h"

#include <algorithm>
#include <cmath>

namespace bw {

namespace {
// Six steps to a quarter turn make 15 degrees each.
constexpr int kCornerSteps = 6;
constexpr int kCircleSteps = 28;
}  // namespace

// The closing 0 is the outline's opacity: shapes have none.
void ShapeBatch::Vertex(float x, float y, Rgba c) {
  v_.insert(v_.end(), {x, y, u_, w_, c.r, c.g, c.b, c.a, 0});
}

void ShapeBatch::Tri(float ax, float ay, float bx, float by, float cx, float cy, Rgba c) {
  Vertex(ax, ay, c);
  Vertex(bx, by, c);
  Vertex(cx, cy, c);
}

void ShapeBatch::Rect(float x0, float y0, float x1, float y1, Rgba c) {
  Tri(x0, y0, x1, y0, x1, y1, c);
  Tri(x0, y0, x1, y1, x0, y1, c);
}

// A fan of slices around the centre. Neighbouring slices compute their shared angle by the same
// expression, so no gap opens between them.
void ShapeBatch::Disc(float cx, float cy, float radius, Rgba c) {
  for (int i = 0; i < kCircleSteps; ++i) {
    float a0 = kTwoPi * i / kCircleSteps, a1 = kTwoPi * (i + 1) / kCircleSteps;
    Tri(cx, cy, cx + radius * std::cos(a0), cy + radius * std::sin(a0), cx + radius * std::cos(a1),
        cy + radius * std::sin(a1), c);
  }
}

// A band between two radii, from angle a0 to a1; with y down, growing angles turn clockwise on
// screen.
void ShapeBatch::Arc(float cx, float cy, float r0, float r1, float a0, float a1, Rgba c) {
  // Steps follow the share of a full turn, so arcs look as smooth as discs: 0.3 of a turn gives
  // 8.4, rounded up to 9. Short arcs still get two.
  int steps = std::max(2, int(std::ceil(std::fabs(a1 - a0) / kTwoPi * kCircleSteps)));
  for (int i = 0; i < steps; ++i) {
    float p = a0 + (a1 - a0) * i / steps, q = a0 + (a1 - a0) * (i + 1) / steps;
    float px0 = cx + r0 * std::cos(p), py0 = cy + r0 * std::sin(p);
    float px1 = cx + r1 * std::cos(p), py1 = cy + r1 * std::sin(p);
    float qx0 = cx + r0 * std::cos(q), qy0 = cy + r0 * std::sin(q);
    float qx1 = cx + r1 * std::cos(q), qy1 = cy + r1 * std::sin(q);
    Tri(px0, py0, px1, py1, qx1, qy1, c);
    Tri(px0, py0, qx1, qy1, qx0, qy0, c);
  }
}

void ShapeBatch::Line(float x0, float y0, float x1, float y1, float width, Rgba c) {
  float dx = x1 - x0, dy = y1 - y0, len = std::sqrt(dx * dx + dy * dy);
  // A line without length has no direction, and the division below would be by zero.
  if (len <= 0) return;
  // The normal, half the width long: from (0, 0) to (10, 0) at width 4 it is (0, 2), so the edges
  // run at y = 2 and -2. The ends are cut square at the end points.
  float nx = -dy / len * width * 0.5f, ny = dx / len * width * 0.5f;
  Tri(x0 + nx, y0 + ny, x1 + nx, y1 + ny, x1 - nx, y1 - ny, c);
  Tri(x0 + nx, y0 + ny, x1 - nx, y1 - ny, x0 - nx, y0 - ny, c);
}

void ShapeBatch::Rounded(const UiRect& r, float radius, Rgba fill, float border, Rgba edge) {
  // Neither may pass half the shorter side, or corners would overlap and the inset edges cross: a
  // 100 x 40 box asked for 30 gets 20. The sides must not be negative, since clamp needs its
  // bounds in order.
  radius = std::clamp(radius, 0.0f, 0.5f * std::min(r.width, r.height));
  border = std::clamp(border, 0.0f, 0.5f * std::min(r.width, r.height));
  // The outline as points around the corners (clockwise on screen), at an inset.
  auto point = [&](int i, float inset, float& x, float& y) {
    // Seven points to a corner, from top left by way of top right and bottom right to bottom left:
    // i = 9 is corner 1, step 2, at 300 degrees.
    int corner = i / (kCornerSteps + 1), step = i % (kCornerSteps + 1);
    // The corner's centre stays put while its radius shrinks with the inset, which keeps the
    // border evenly thick around the curve.
    float rad = std::max(radius - inset, 0.0f);
    float cx = (corner == 0 || corner == 3) ? r.x + radius : r.x + r.width - radius;
    float cy = (corner < 2) ? r.y + radius : r.y + r.height - radius;
    float a = kPi + corner * 0.5f * kPi + step * 0.5f * kPi / kCornerSteps;
    x = cx + rad * std::cos(a);
    y = cy + rad * std::sin(a);
    // With no rounding the inset moves the corner in along both edges.
    if (radius - inset < 0 || radius == 0) {
      // Also serves a border thicker than the radius: with radius 4 and inset 10, the point would
      // stay 4 in from the edges, and this moves it to 10.
      x = std::clamp(x, r.x + inset, r.x + r.width - inset);
      y = std::clamp(y, r.y + inset, r.y + r.height - inset);
    }
  };
  const int n = 4 * (kCornerSteps + 1);
  if (fill.a > 0) {
    // A cross of three rectangles and a fan in each corner: software GL shades a thin triangle's
    // every partly covered block, so few and wide triangles cost less than a fan from the centre.
    const float x0 = r.x + border, x1 = r.x + r.width - border;
    const float y0 = r.y + border, y1 = r.y + r.height - border;
    // The fill's own corner radius: 16 with a border of 4 leaves 12, and 4 + 12 puts the fan's
    // centre where point has it, so fans and rectangles meet.
    const float inner = std::clamp(radius - border, 0.0f, 0.5f * std::min(x1 - x0, y1 - y0));
    // The middle band spans the full width; the strips above and below leave the corners to the
    // fans. With square corners this rectangle is the whole fill.
    Rect(x0, y0 + inner, x1, y1 - inner, fill);
    if (inner > 0) {
      Rect(x0 + inner, y0, x1 - inner, y0 + inner, fill);
      Rect(x0 + inner, y1 - inner, x1 - inner, y1, fill);
      for (int corner = 0; corner < 4; ++corner) {
        const float cx = (corner == 0 || corner == 3) ? x0 + inner : x1 - inner;
        const float cy = corner < 2 ? y0 + inner : y1 - inner;
        for (int step = 0; step < kCornerSteps; ++step) {
          float ax, ay, bx, by;
          point(corner * (kCornerSteps + 1) + step, border, ax, ay);
          point(corner * (kCornerSteps + 1) + step + 1, border, bx, by);
          Tri(cx, cy, ax, ay, bx, by, fill);
        }
      }
    }
  }
  // A ring of quads between the outline and its inset. The step from one corner's last point to
  // the next corner's first makes the straight side, and the modulo closes the ring.
  if (border > 0 && edge.a > 0)
    for (int i = 0; i < n; ++i) {
      float ox0, oy0, ox1, oy1, ix0, iy0, ix1, iy1;
      point(i, 0, ox0, oy0);
      point((i + 1) % n, 0, ox1, oy1);
      point(i, border, ix0, iy0);
      point((i + 1) % n, border, ix1, iy1);
      Tri(ox0, oy0, ox1, oy1, ix1, iy1, edge);
      Tri(ox0, oy0, ix1, iy1, ix0, iy0, edge);
    }
}

namespace {

// Icons are drawn on a unit square (0 to 1 across and down) mapped onto the icon's square.
struct Unit {
  ShapeBatch& b;
  float x0, y0, s;
  Rgba c;
  // Positions get the square's origin added, while radii and widths are only scaled: with x0 = 100
  // and s = 50, 0.5 maps to 125.
  float X(float u) const { return x0 + u * s; }
  float Y(float v) const { return y0 + v * s; }
  void Tri(float ax, float ay, float bx, float by, float cx, float cy, Rgba k) const {
    b.Tri(X(ax), Y(ay), X(bx), Y(by), X(cx), Y(cy), k);
  }
  void Rect(float u0, float v0, float u1, float v1, Rgba k) const {
    b.Rect(X(u0), Y(v0), X(u1), Y(v1), k);
  }
  void Disc(float u, float v, float r, Rgba k) const { b.Disc(X(u), Y(v), r * s, k); }
  void Arc(float u, float v, float r0, float r1, float a0, float a1, Rgba k) const {
    b.Arc(X(u), Y(v), r0 * s, r1 * s, a0, a1, k);
  }
  void Line(float u0, float v0, float u1, float v1, float w, Rgba k) const {
    b.Line(X(u0), Y(v0), X(u1), Y(v1), w * s, k);
  }
  void Rounded(float u0, float v0, float u1, float v1, float rad, Rgba fill, float border,
               Rgba edge) const {
    b.Rounded({X(u0), Y(v0), (u1 - u0) * s, (v1 - v0) * s}, rad * s, fill, border * s, edge);
  }
};

void CircularArrow(const Unit& u, bool clockwise) {
  // Most of a ring with an arrowhead at its open end.
  float a0 = clockwise ? -0.35f * kPi : 1.35f * kPi, a1 = clockwise ? 1.35f * kPi : -0.35f * kPi;
  u.Arc(0.5f, 0.52f, 0.22f, 0.32f, std::min(a0, a1), std::max(a0, a1), u.c);
  // 0.27 is halfway between the ring's radii, so the head sits centred on the band.
  float ex = 0.5f + 0.27f * std::cos(a1), ey = 0.52f + 0.27f * std::sin(a1);
  float tx = clockwise ? 1.0f : -1.0f;
  u.Tri(ex - 0.13f, ey + 0.02f, ex + 0.13f, ey + 0.02f, ex + tx * 0.0f, ey - 0.16f, u.c);
}

}  // namespace

void DrawIcon(ShapeBatch& batch, IconKind icon, const UiRect& r, Rgba c) {
  // Icons keep their proportions in a centred square of the shorter side: 80 x 50 gives a square
  // of 50, moved 15 to the right.
  float s = std::min(r.width, r.height);
  Unit u{batch, r.x + (r.width - s) * 0.5f, r.y + (r.height - s) * 0.5f, s, c};
  // Shares the icon's alpha, so dark details fade together with the rest.
  Rgba dark{0.08f, 0.08f, 0.1f, c.a};
  switch (icon) {
    case IconKind::ArrowLeft:
      u.Tri(0.14f, 0.5f, 0.62f, 0.14f, 0.62f, 0.86f, c);
      u.Rect(0.6f, 0.38f, 0.86f, 0.62f, c);
      break;
    case IconKind::ArrowRight:
      u.Tri(0.86f, 0.5f, 0.38f, 0.86f, 0.38f, 0.14f, c);
      u.Rect(0.14f, 0.38f, 0.4f, 0.62f, c);
      break;
    case IconKind::Pause:
      u.Rect(0.26f, 0.2f, 0.42f, 0.8f, c);
      u.Rect(0.58f, 0.2f, 0.74f, 0.8f, c);
      break;
    case IconKind::Play:
      u.Tri(0.3f, 0.18f, 0.3f, 0.82f, 0.82f, 0.5f, c);
      break;
    case IconKind::Accelerator:
      // A tall pedal with ridges and an arrow up: the one that goes.
      u.Rounded(0.3f, 0.12f, 0.7f, 0.9f, 0.08f, {0, 0, 0, 0}, 0.06f, c);
      for (float v : {0.42f, 0.56f, 0.7f}) u.Rect(0.4f, v, 0.6f, v + 0.05f, c);
      u.Tri(0.5f, 0.18f, 0.62f, 0.34f, 0.38f, 0.34f, c);
      break;
    case IconKind::Brake:
      // A wide, low pedal with ridges.
      u.Rounded(0.1f, 0.3f, 0.9f, 0.74f, 0.08f, {0, 0, 0, 0}, 0.06f, c);
      for (float x : {0.26f, 0.4f, 0.54f, 0.68f}) u.Rect(x, 0.42f, x + 0.06f, 0.62f, c);
      break;
    case IconKind::Coin:
      u.Disc(0.5f, 0.5f, 0.44f, c.Shaded(0.72f));
      // Leaves 0.08 of the first disc showing as the coin's rim.
      u.Disc(0.5f, 0.5f, 0.36f, c);
      u.Rect(0.44f, 0.28f, 0.56f, 0.72f, c.Shaded(0.72f));
      break;
    case IconKind::Padlock:
      // From pi to two pi is the upper half, as y runs down. The two legs continue the band's
      // ends, and the body covers their lower part.
      u.Arc(0.5f, 0.42f, 0.16f, 0.25f, kPi, kTwoPi, c);
      u.Rect(0.25f, 0.41f, 0.34f, 0.5f, c);
      u.Rect(0.66f, 0.41f, 0.75f, 0.5f, c);
      u.Rounded(0.18f, 0.46f, 0.82f, 0.92f, 0.07f, c, 0, c);
      u.Disc(0.5f, 0.63f, 0.07f, dark);
      u.Rect(0.47f, 0.63f, 0.53f, 0.8f, dark);
      break;
    case IconKind::Restart:
      CircularArrow(u, true);
      break;
    case IconKind::Reset:
      CircularArrow(u, false);
      u.Tri(0.5f, 0.34f, 0.62f, 0.52f, 0.38f, 0.52f, c);
      u.Rect(0.46f, 0.5f, 0.54f, 0.7f, c);
      break;
    case IconKind::Home:
      u.Tri(0.1f, 0.5f, 0.5f, 0.12f, 0.9f, 0.5f, c);
      u.Rect(0.22f, 0.48f, 0.78f, 0.88f, c);
      u.Rect(0.43f, 0.64f, 0.57f, 0.88f, dark);
      break;
    case IconKind::Next:
      // The two triangles overlap by 0.06, so they read as one sign.
      u.Tri(0.14f, 0.18f, 0.14f, 0.82f, 0.52f, 0.5f, c);
      u.Tri(0.46f, 0.18f, 0.46f, 0.82f, 0.84f, 0.5f, c);
      break;
    case IconKind::Settings:
      // Eight teeth, 45 degrees apart. They start at 0.2, under the disc of radius 0.32, and stick
      // out to 0.44.
      for (int i = 0; i < 8; ++i) {
        float a = i * kPi / 4;
        float ca = std::cos(a), sa = std::sin(a);
        u.Line(0.5f + ca * 0.2f, 0.5f + sa * 0.2f, 0.5f + ca * 0.44f, 0.5f + sa * 0.44f, 0.14f, c);
      }
      u.Disc(0.5f, 0.5f, 0.32f, c);
      u.Disc(0.5f, 0.5f, 0.13f, dark);
      break;
    case IconKind::Check:
      u.Line(0.16f, 0.52f, 0.4f, 0.76f, 0.14f, c);
      // Starts a little left of the first stroke's end, so the square-cut ends overlap at the
      // elbow.
      u.Line(0.36f, 0.76f, 0.86f, 0.24f, 0.14f, c);
      break;
    case IconKind::Flag:
      u.Rect(0.16f, 0.1f, 0.22f, 0.92f, c);
      // Twelve cells of 0.16 x 0.13; those with an odd row plus column are dark, so neighbours
      // differ.
      for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
          u.Rect(0.22f + col * 0.16f, 0.12f + row * 0.13f, 0.38f + col * 0.16f, 0.25f + row * 0.13f,
                 (row + col) % 2 ? dark : c);
      break;
    case IconKind::Trophy:
      u.Arc(0.28f, 0.34f, 0.08f, 0.14f, 0.5f * kPi, 1.5f * kPi, c);
      u.Arc(0.72f, 0.34f, 0.08f, 0.14f, -0.5f * kPi, 0.5f * kPi, c);
      // The cup: the rectangle squares off the triangle's upper part, and the stem starts at 0.55,
      // above the tip at 0.62, so no gap shows.
      u.Tri(0.24f, 0.16f, 0.76f, 0.16f, 0.5f, 0.62f, c);
      u.Rect(0.24f, 0.16f, 0.76f, 0.36f, c);
      u.Rect(0.45f, 0.55f, 0.55f, 0.76f, c);
      u.Rect(0.3f, 0.76f, 0.7f, 0.88f, c);
      break;
  }
}

}  // namespace bw
