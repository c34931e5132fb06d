// Shapes the renderer makes from scene fields, and helpers to build flat-shaded meshes: each face
// gets its own vertices, normal and colour. Meshes are the engine's plain Mesh data.
#pragma once

#include "platform/core/Mesh.h"

namespace bw {

// Appends a triangle of three new vertices with one face normal. The winding is made to agree
// with `normal` (clockwise seen from the front), so callers need not care about vertex order.
void AddFlatTriangle(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 normal, Vec3 color);
// A flat quad a-b-c-d (in order around its edge) with one normal.
void AddFlatQuad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal, Vec3 color);

// The six faces of a unit box: each face's normal and the two axes spanning it.
struct BoxFace {
  Vec3 n, u, v;
};
inline constexpr BoxFace kBoxFaces[] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
};

// Shapes centred on the origin. `size` is the full extent on each axis.
Mesh MakeBox(Vec3 size, Vec3 color);
// A cylinder along the local y axis: diameter size.x, height size.y.
Mesh MakeCylinder(Vec3 size, Vec3 color, int segments);
// A wheel: a cylinder along the local x axis, diameter size.y, width size.x, with a lighter hub.
Mesh MakeWheel(Vec3 size, Vec3 color, int segments);
// A tyre on its rim along the local x axis, diameter size.y, width size.x: tread and sidewalls in
// `color`, a recessed rim with spokes in `rim`, so that its turning shows.
Mesh MakeTyre(Vec3 size, Vec3 color, Vec3 rim, int segments);
// A flat rectangle in the xz plane facing up, size.x by size.z.
Mesh MakePlane(Vec3 size, Vec3 color);
// A low-poly sphere of diameter size.x.
Mesh MakeSphere(Vec3 size, Vec3 color, int segments);

// Normals for a mesh that has none: each vertex gets the area-weighted mean of its faces'.
void ComputeNormals(Mesh& m);

}  // namespace bw
