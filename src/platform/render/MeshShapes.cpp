/*
 * Generates box, cylinder, wheel, plane, sphere and tyre meshes, with every face passing through
 * AddFlatTriangle or AddFlatQuad. Those two append unshared vertices, each carrying its face's
 * normal and colour, and fix the winding, so the shape code only has to list corners around the
 * edge and give an outward normal. ComputeNormals works the other way round: it smooths across
 * vertices that triangles share.
 */
#include "platform/render/MeshShapes.h"

#include <algorithm>
#include <cmath>

namespace bw {

void AddFlatTriangle(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 normal, Vec3 color) {
  // Front faces are those whose edge cross product points along the normal (see Renderer).
  if (Dot(Cross(b - a, c - a), normal) < 0) std::swap(b, c);
  // Taken before the pushes, so the new indices point at these corners whatever the mesh already
  // holds.
  auto base = static_cast<uint32_t>(m.vertices.size());
  for (Vec3 p : {a, b, c}) {
    m.vertices.push_back(p);
    m.normals.push_back(normal);
    m.colors.push_back(color);
  }
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

// The winding test looks at a, b and c only, so the four corners should lie in one plane. Swapping
// b and d reverses the loop but keeps a-c as the diagonal that both triangles share.
void AddFlatQuad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal, Vec3 color) {
  if (Dot(Cross(b - a, c - a), normal) < 0) std::swap(b, d);
  auto base = static_cast<uint32_t>(m.vertices.size());
  for (Vec3 p : {a, b, c, d}) {
    m.vertices.push_back(p);
    m.normals.push_back(normal);
    m.colors.push_back(color);
  }
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void ComputeNormals(Mesh& m) {
  m.normals.assign(m.vertices.size(), Vec3{});
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
    // A triangle naming a vertex that does not exist is skipped, as reading it would run past the
    // array.
    if (a >= m.vertices.size() || b >= m.vertices.size() || c >= m.vertices.size()) continue;
    // The cross product is twice the triangle's area long; adding it unnormalized is what weights
    // the mean by area.
    Vec3 n = Cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
    m.normals[a] += n;
    m.normals[b] += n;
    m.normals[c] += n;
  }
  // A vertex that no face reaches, or whose faces cancel out, has a zero sum with no direction to
  // normalize, so it points up.
  for (Vec3& n : m.normals) n = n.SqrLength() > 0 ? n.Normalized() : Vec3::Up();
}

Mesh MakeBox(Vec3 size, Vec3 color) {
  Mesh m;
  Vec3 h = size * 0.5f;
  auto scale = [&](Vec3 v) { return Vec3{v.x * h.x, v.y * h.y, v.z * h.z}; };
  // For size (2, 4, 6), h is (1, 2, 3); the +x face then has its centre at (1, 0, 0) and corners
  // at y = ±2, z = ±3.
  for (const BoxFace& f : kBoxFaces) {
    Vec3 c = scale(f.n), u = scale(f.u), v = scale(f.v);
    AddFlatQuad(m, c - u - v, c + u - v, c + u + v, c - u + v, f.n, color);
  }
  return m;
}

namespace {
// A ring cylinder around `axis`, with caps; `side` and `up` span the cross-section.
Mesh Cylinder(float radius, float halfLength, Vec3 axis, Vec3 side, Vec3 up, Vec3 color,
              Vec3 capColor, int segments) {
  Mesh m;
  if (segments < 3) segments = 3;
  Vec3 top = axis * halfLength, bottom = axis * -halfLength;
  for (int i = 0; i < segments; ++i) {
    float a0 = kTwoPi * i / segments, a1 = kTwoPi * (i + 1) / segments;
    Vec3 r0 = (side * std::cos(a0) + up * std::sin(a0)) * radius;
    Vec3 r1 = (side * std::cos(a1) + up * std::sin(a1)) * radius;
    // The side normal is taken halfway between the two edges, which is square to the flat facet.
    // Each segment adds one side quad and two cap triangles, 10 vertices in all, so 16 segments
    // make 160.
    float am = (a0 + a1) * 0.5f;
    Vec3 n = side * std::cos(am) + up * std::sin(am);
    AddFlatQuad(m, bottom + r0, bottom + r1, top + r1, top + r0, n, color);
    AddFlatTriangle(m, top, top + r0, top + r1, axis, capColor);
    AddFlatTriangle(m, bottom, bottom + r1, bottom + r0, -axis, capColor);
  }
  return m;
}
}  // namespace

Mesh MakeCylinder(Vec3 size, Vec3 color, int segments) {
  return Cylinder(size.x * 0.5f, size.y * 0.5f, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, color, color,
                  segments);
}

Mesh MakeWheel(Vec3 size, Vec3 color, int segments) {
  // The cap colour is pulled towards mid grey so that the hub stands out: a channel of 0.1 becomes
  // 0.345, and one of 0.8 becomes 0.66.
  return Cylinder(size.y * 0.5f, size.x * 0.5f, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, color,
                  color * 0.45f + Vec3{0.3f, 0.3f, 0.3f}, segments);
}

Mesh MakePlane(Vec3 size, Vec3 color) {
  Mesh m;
  float x = size.x * 0.5f, z = size.z * 0.5f;
  AddFlatQuad(m, {-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z}, {0, 1, 0}, color);
  return m;
}

Mesh MakeSphere(Vec3 size, Vec3 color, int segments) {
  Mesh m;
  if (segments < 4) segments = 4;
  // Half as many rings as segments keeps the cells about as tall as they are wide at the equator,
  // since rings span half a turn. An odd count rounds down: 5 segments give 2 rings.
  int rings = segments / 2;
  float r = size.x * 0.5f;
  auto point = [&](int ring, int seg) {
    float th = kPi * ring / rings, ph = kTwoPi * seg / segments;
    return Vec3{std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)};
  };
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < segments; ++j) {
      Vec3 a = point(i, j), b = point(i + 1, j), c = point(i + 1, j + 1), d = point(i, j + 1);
      Vec3 n = (a + b + c + d).Normalized();
      // At the top pole a and d coincide, and at the bottom pole b and c do. Each of those cells
      // is drawn as one triangle, because a quad would add one without area.
      if (i == 0)
        AddFlatTriangle(m, a * r, b * r, c * r, n, color);
      else if (i == rings - 1)
        AddFlatTriangle(m, a * r, b * r, d * r, n, color);
      else
        AddFlatQuad(m, a * r, b * r, c * r, d * r, n, color);
    }
  return m;
}

}  // namespace bw

namespace bw {

Mesh MakeTyre(Vec3 size, Vec3 color, Vec3 rim, int segments) {
  Mesh m;
  segments = std::max(segments, 5);
  // For size.y = 1 the tyre's radius is 0.5, the rim's 0.32 and the hub's 0.08.
  float r = size.y * 0.5f, hw = size.x * 0.5f, rr = r * 0.64f, hub = r * 0.16f;
  Vec3 wall = color * 1.4f + Vec3{0.02f, 0.02f, 0.02f}, slot = rim * 0.25f;
  auto at = [](float x, float radius, float a) {
    return Vec3{x, radius * std::sin(a), radius * std::cos(a)};
  };
  for (int i = 0; i < segments; ++i) {
    float a0 = kTwoPi * i / segments, a1 = kTwoPi * (i + 1) / segments, am = (a0 + a1) * 0.5f;
    Vec3 radial{0, std::sin(am), std::cos(am)};
    // Tread, then per side the sidewall, the rim's recess and the spoked face.
    AddFlatQuad(m, at(-hw, r, a0), at(hw, r, a0), at(hw, r, a1), at(-hw, r, a1), radial, color);
    // Two segments in three carry the rim colour and the third is a dark slot, so 15 segments show
    // five spokes, each two segments wide.
    bool spoke = i % 3 != 2;
    for (float s : {-1.0f, 1.0f}) {
      Vec3 axis{s, 0, 0};
      // The rim face sits at 55% of the half width: a tyre 0.4 wide has its sidewalls at 0.2 and
      // its rim faces at 0.11 from the centre.
      float x = s * hw, xr = s * hw * 0.55f;
      AddFlatQuad(m, at(x, rr, a0), at(x, r, a0), at(x, r, a1), at(x, rr, a1), axis, wall);
      AddFlatQuad(m, at(x, rr, a0), at(xr, rr, a0), at(xr, rr, a1), at(x, rr, a1), -radial, slot);
      AddFlatQuad(m, at(xr, hub, a0), at(xr, rr, a0), at(xr, rr, a1), at(xr, hub, a1), axis,
                  spoke ? rim : slot);
      // The hub closes as a shallow cone with its tip 0.02 further out, yet it is shaded as if
      // flat, with the axis as its normal.
      AddFlatTriangle(m, {xr + s * 0.02f, 0, 0}, at(xr, hub, a0), at(xr, hub, a1), axis,
                      rim * 0.8f);
    }
  }
  return m;
}

}  // namespace bw
