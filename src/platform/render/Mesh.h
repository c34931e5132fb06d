// Mesh data the renderer draws: per-vertex positions, normals and colours, and triangle indices.
// Generated shapes cover what scenes build from fields; code (the track builder) fills its own.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace bw {

struct Mesh {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec3> colors;
  std::vector<uint32_t> indices;
  // Raised by whoever changes the data, so the renderer uploads it again.
  unsigned version = 0;

  size_t triangleCount() const { return indices.size() / 3; }
  void Clear();
  // Appends a triangle of three new vertices with one face normal (flat shading). The winding is
  // made to agree with `normal`, so callers need not care about vertex order.
  void AddTriangle(Vec3 a, Vec3 b, Vec3 c, Vec3 normal, Vec3 color);
  // A flat quad a-b-c-d (in order around its edge) with one normal.
  void AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal, Vec3 color);
  // Appends another mesh, moved by `offset`.
  void Append(const Mesh& other, Vec3 offset = {});
};

// Shapes centred on the origin. `size` is the full extent on each axis.
Mesh MakeBox(Vec3 size, Vec3 color);
// A cylinder along the local y axis: diameter size.x, height size.y.
Mesh MakeCylinder(Vec3 size, Vec3 color, int segments);
// A wheel: a cylinder along the local x axis, diameter size.y, width size.x, with a darker hub.
Mesh MakeWheel(Vec3 size, Vec3 color, int segments);
// A flat rectangle in the xz plane facing up, size.x by size.z.
Mesh MakePlane(Vec3 size, Vec3 color);
// A low-poly sphere of diameter size.x.
Mesh MakeSphere(Vec3 size, Vec3 color, int segments);

}  // namespace bw
