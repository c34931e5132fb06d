/*
 * Turns a sampled centre line into coloured meshes for the road, kerbs, barriers and ground.
 * Strips and walls join each sample to the next and the last back to the first, so the track is a
 * closed loop. Everything is appended through one quad helper, which lets the two kerbs share a
 * mesh, as the two barriers do.
 */
#include "world/TrackMeshes.h"

#include <algorithm>
#include <limits>

namespace bw {

namespace {

void AddQuad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 color) {
  // a-b-c-d in order around the quad; the normal faces the side from which it runs clockwise.
  Vec3 n = Cross(b - a, d - a).Normalized();
  // Read before the vertices are pushed, so the indices point at this quad: with 8 vertices
  // present, its triangles are 8, 9, 10 and 8, 10, 11.
  uint32_t base = static_cast<uint32_t>(m.vertices.size());
  for (Vec3 p : {a, b, c, d}) {
    m.vertices.push_back(p);
    m.normals.push_back(n);
    m.colors.push_back(color);
  }
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

// A strip along the track between two lateral offsets from the centre line, at a height.
template <class ColorOf>
void AddStrip(Mesh& m, const TrackShape& shape,
              float (*inner)(const TrackSample&, const TrackStyle&),
              float (*outer)(const TrackSample&, const TrackStyle&), const TrackStyle& style,
              float lift, ColorOf colorOf) {
  const auto& s = shape.samples();
  for (size_t i = 0; i < s.size(); ++i) {
    const TrackSample& p = s[i];
    const TrackSample& q = s[(i + 1) % s.size()];
    Vec3 up{0, lift, 0};
    Vec3 a = p.position + p.right * inner(p, style) + up,
         b = p.position + p.right * outer(p, style) + up;
    Vec3 c = q.position + q.right * outer(q, style) + up,
         d = q.position + q.right * inner(q, style) + up;
    // Seen from above, a (inner, here) -> d (inner, ahead) -> c -> b runs clockwise when outer >
    // inner.
    if (outer(p, style) > inner(p, style))
      AddQuad(m, a, d, c, b, colorOf(i));
    else
      AddQuad(m, b, c, d, a, colorOf(i));
  }
}

// Offsets run along the sample's right vector, so the left side is negative: a width of 14 gives
// -7 here, and -8 at the outer edge of a kerb 1 wide.
float RoadLeft(const TrackSample& s, const TrackStyle&) {
  return -s.width / 2;
}
float RoadRight(const TrackSample& s, const TrackStyle&) {
  return s.width / 2;
}
float KerbLeftOuter(const TrackSample& s, const TrackStyle& st) {
  return -s.width / 2 - st.kerbWidth;
}
float KerbRightOuter(const TrackSample& s, const TrackStyle& st) {
  return s.width / 2 + st.kerbWidth;
}

void AddBarrier(Mesh& m, const TrackShape& shape, const TrackStyle& st, float side) {
  const auto& s = shape.samples();
  for (size_t i = 0; i < s.size(); ++i) {
    const TrackSample& p = s[i];
    // Colours alternate by distance, not by sample count: with blocks of 2, distance 5 is in block
    // 2 (barrierColor) and 7 in block 3 (barrierColorB). The floor of 0.5 prevents a division by
    // zero.
    int block = int(p.distance / std::max(st.barrierBlock, 0.5f));
    const Vec3 color = block % 2 ? st.barrierColorB : st.barrierColor;
    const TrackSample& q = s[(i + 1) % s.size()];
    float offP = p.width / 2 + st.kerbWidth + st.barrierGap,
          offQ = q.width / 2 + st.kerbWidth + st.barrierGap;
    Vec3 h{0, st.barrierHeight, 0};
    Vec3 pin = p.position + p.right * (side * offP), qin = q.position + q.right * (side * offQ);
    Vec3 pout = pin + p.right * (side * st.barrierThickness),
         qout = qin + q.right * (side * st.barrierThickness);
    // Inner face (towards the road), top, outer face; wound so each faces outwards from the wall.
    if (side > 0) {
      AddQuad(m, pin, pin + h, qin + h, qin, color);
      AddQuad(m, pin + h, pout + h, qout + h, qin + h, color);
      AddQuad(m, qout, qout + h, pout + h, pout, color);
    } else {
      AddQuad(m, qin, qin + h, pin + h, pin, color);
      AddQuad(m, qin + h, qout + h, pout + h, pin + h, color);
      AddQuad(m, pout, pout + h, qout + h, qout, color);
    }
  }
}

}  // namespace

TrackMeshes BuildTrackMeshes(const TrackShape& shape, const TrackStyle& style) {
  TrackMeshes out;
  AddStrip(out.road, shape, RoadLeft, RoadRight, style, 0.0f,
           [&](size_t) { return style.roadColor; });
  // Integer division colours quads in pairs: 0 and 1 take kerbColorB, 2 and 3 kerbColorA, then it
  // repeats.
  auto kerbColor = [&](size_t i) { return (i / 2) % 2 ? style.kerbColorA : style.kerbColorB; };
  AddStrip(out.kerbs, shape, KerbLeftOuter, RoadLeft, style, 0.03f, kerbColor);
  AddStrip(out.kerbs, shape, RoadRight, KerbRightOuter, style, 0.03f, kerbColor);
  AddBarrier(out.barriers, shape, style, 1.0f);
  AddBarrier(out.barriers, shape, style, -1.0f);

  float inf = std::numeric_limits<float>::max();
  Vec3 lo{inf, inf, inf}, hi{-inf, -inf, -inf};
  // The bounds cover centre-line points only, so groundMargin has to span half the road, the kerb
  // and the barrier before the ground reaches past them.
  for (const TrackSample& s : shape.samples()) {
    lo = {std::min(lo.x, s.position.x), std::min(lo.y, s.position.y), std::min(lo.z, s.position.z)};
    hi = {std::max(hi.x, s.position.x), std::max(hi.y, s.position.y), std::max(hi.z, s.position.z)};
  }
  // One flat quad just below the lowest sample, so the ground stays under the road even where the
  // track dips.
  float m = style.groundMargin, y = lo.y - 0.05f;
  AddQuad(out.ground, {lo.x - m, y, lo.z - m}, {lo.x - m, y, hi.z + m}, {hi.x + m, y, hi.z + m},
          {hi.x + m, y, lo.z - m}, style.groundColor);
  return out;
}

}  // namespace bw
