// A flat strip of quads along +z, 12 m wide across x, `step` metres each and two triangles a quad,
// as the track builder lays a road: for tests of how big meshes are cut and drawn.
#pragma once

#include <cstdint>

#include "platform/core/Mesh.h"

namespace bw::test {

inline Mesh RoadStrip(int quads, float step) {
  Mesh m;
  for (int i = 0; i <= quads; ++i) {
    m.vertices.push_back({-6, 0, i * step});
    m.vertices.push_back({6, 0, i * step});
  }
  for (uint32_t i = 0; i < uint32_t(quads); ++i) {
    const uint32_t a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
    m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
  }
  return m;
}

}  // namespace bw::test
