#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Mesh.h"
#include "platform/render/ScenePass.h"

namespace bw {
namespace {

// A strip of quads 12 m wide along x, `step` metres each, two triangles a quad (as the road is).
Mesh Strip(int quads, float step) {
  Mesh m;
  for (int i = 0; i <= quads; ++i) {
    m.vertices.push_back({i * step, 0, -6});
    m.vertices.push_back({i * step, 0, 6});
  }
  for (uint32_t i = 0; i < uint32_t(quads); ++i) {
    const uint32_t a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
    m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
  }
  return m;
}

// The pieces cover the index buffer once, in order, each spanning no more than asked unless it is
// a single triangle, and each sphere holds its triangles' corners.
TEST(MeshPieces, CoverEveryTriangleOnceInOrderWithinTheirSpan) {
  struct Case {
    const char* name;
    Mesh mesh;
    float span;
    size_t pieces;
  };
  Mesh far = Strip(1, 5);  // two triangles, then one 100 m away
  far.vertices.insert(far.vertices.end(), {{100, 0, 0}, {101, 0, 0}, {100, 0, 1}});
  far.indices.insert(far.indices.end(), {4, 5, 6});
  const Case cases[] = {
      {"a 200 m road in 5 m quads", Strip(40, 5), 20, 10},
      {"quads longer than the span", Strip(4, 30), 20, 8},
      {"a far triangle starts a piece", far, 20, 2},
      {"nothing", Mesh{}, 20, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<MeshPiece> pieces = CutIntoPieces(c.mesh, c.span);
    EXPECT_EQ(pieces.size(), c.pieces);
    int next = 0;
    for (const MeshPiece& p : pieces) {
      EXPECT_EQ(p.first, next);
      ASSERT_GT(p.count, 0);
      ASSERT_EQ(p.count % 3, 0);
      next += p.count;
      float lo = 1e9f, hi = -1e9f;
      for (int i = p.first; i < p.first + p.count; ++i) {
        const Vec3 q = c.mesh.vertices[c.mesh.indices[i]];
        lo = std::min(lo, q.x);
        hi = std::max(hi, q.x);
        EXPECT_LE((q - p.centre).Length(), p.radius + 1e-3f);
      }
      if (p.count > 3) {
        EXPECT_LE(hi - lo, c.span);
      }
    }
    EXPECT_EQ(next, int(c.mesh.indices.size()));
  }
}

}  // namespace
}  // namespace bw
