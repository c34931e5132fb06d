#include "track/TrackMeshes.h"

#include <algorithm>
#include <limits>

namespace bw {

namespace {

constexpr float kKerbCrown = 0.04f;   // the kerb's crown above the road
constexpr float kGroundDrop = 0.05f;  // the ground below the lowest road

void AddQuad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 color) {
  // a-b-c-d in order around the quad; the normal faces the side from which it runs clockwise.
  Vec3 n = Cross(b - a, d - a).Normalized();
  uint32_t base = static_cast<uint32_t>(m.vertices.size());
  for (Vec3 p : {a, b, c, d}) {
    m.vertices.push_back(p);
    m.normals.push_back(n);
    m.colors.push_back(color);
  }
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

// A strip along the track between two lateral offsets from the centre line (metres to the right),
// each edge at its own height above the centre line.
template <class Inner, class Outer, class ColorOf>
void AddStrip(Mesh& m, const TrackShape& shape, Inner inner, Outer outer, float innerLift,
              float outerLift, ColorOf colorOf) {
  const auto& s = shape.samples();
  for (size_t i = 0; i < s.size(); ++i) {
    const TrackSample& p = s[i];
    const TrackSample& q = s[(i + 1) % s.size()];
    const Vec3 upIn{0, innerLift, 0}, upOut{0, outerLift, 0};
    Vec3 a = p.position + p.right * inner(p) + upIn, b = p.position + p.right * outer(p) + upOut;
    Vec3 c = q.position + q.right * outer(q) + upOut, d = q.position + q.right * inner(q) + upIn;
    // Seen from above, a (inner, here) -> d (inner, ahead) -> c -> b runs clockwise when outer >
    // inner.
    if (outer(p) > inner(p))
      AddQuad(m, a, d, c, b, colorOf(i));
    else
      AddQuad(m, b, c, d, a, colorOf(i));
  }
}

// A kerb a wheel climbs: from the road's edge, flush with it, up to a low crown in its middle and
// down to the ground at its outer edge, with no step at either edge.
template <class ColorOf>
void AddKerb(Mesh& m, const TrackShape& shape, const TrackStyle& st, float side, ColorOf colorOf) {
  auto at = [&](float fromEdge) {
    return [&st, side, fromEdge](const TrackSample& s) {
      return side * (s.width / 2 + fromEdge * st.kerbWidth);
    };
  };
  AddStrip(m, shape, at(0), at(0.5f), 0.0f, kKerbCrown, colorOf);
  AddStrip(m, shape, at(0.5f), at(1), kKerbCrown, -kGroundDrop, colorOf);
}

void AddBarrier(Mesh& m, const TrackShape& shape, const TrackStyle& st, float side) {
  const auto& s = shape.samples();
  for (size_t i = 0; i < s.size(); ++i) {
    const TrackSample& p = s[i];
    int block = int(p.distance / std::max(st.barrierBlock, 0.5f));
    const Vec3 color = block % 2 ? st.barrierColorB : st.barrierColor;
    const TrackSample& q = s[(i + 1) % s.size()];
    float offP = p.width / 2 + st.kerbWidth + st.barrierGap,
          offQ = q.width / 2 + st.kerbWidth + st.barrierGap;
    Vec3 h{0, st.barrierHeight, 0};
    Vec3 pin = p.position + p.right * (side * offP), qin = q.position + q.right * (side * offQ);
    Vec3 pout = pin + p.right * (side * st.barrierThickness),
         qout = qin + q.right * (side * st.barrierThickness);
    // Inner face (towards the road), top, outer face; wound so each faces out of the wall and
    // is drawn from outside it.
    if (side > 0) {
      AddQuad(m, pin, qin, qin + h, pin + h, color);
      AddQuad(m, pin + h, qin + h, qout + h, pout + h, color);
      AddQuad(m, qout, pout, pout + h, qout + h, color);
    } else {
      AddQuad(m, qin, pin, pin + h, qin + h, color);
      AddQuad(m, qin + h, pin + h, pout + h, qout + h, color);
      AddQuad(m, pout, qout, qout + h, pout + h, color);
    }
  }
}

}  // namespace

TrackMeshes BuildTrackMeshes(const TrackShape& shape, const TrackStyle& style) {
  TrackMeshes out;
  auto half = [](float side) {
    return [side](const TrackSample& s) { return side * s.width / 2; };
  };
  AddStrip(out.road, shape, half(-1), half(1), 0.0f, 0.0f, [&](size_t) { return style.roadColor; });
  auto kerbColor = [&](size_t i) { return (i / 2) % 2 ? style.kerbColorA : style.kerbColorB; };
  AddKerb(out.kerbs, shape, style, -1.0f, kerbColor);
  AddKerb(out.kerbs, shape, style, 1.0f, kerbColor);
  AddBarrier(out.barriers, shape, style, 1.0f);
  AddBarrier(out.barriers, shape, style, -1.0f);

  float inf = std::numeric_limits<float>::max();
  Vec3 lo{inf, inf, inf}, hi{-inf, -inf, -inf};
  for (const TrackSample& s : shape.samples()) {
    lo = {std::min(lo.x, s.position.x), std::min(lo.y, s.position.y), std::min(lo.z, s.position.z)};
    hi = {std::max(hi.x, s.position.x), std::max(hi.y, s.position.y), std::max(hi.z, s.position.z)};
  }
  float m = style.groundMargin, y = lo.y - kGroundDrop;
  AddQuad(out.ground, {lo.x - m, y, lo.z - m}, {lo.x - m, y, hi.z + m}, {hi.x + m, y, hi.z + m},
          {hi.x + m, y, lo.z - m}, style.groundColor);
  return out;
}

}  // namespace bw
