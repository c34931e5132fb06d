#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Mesh.h"
#include "platform/render/ScenePass.h"
#include "support/RoadStrip.h"

namespace bw {
namespace {

// The pieces cover the index buffer once, in order, each spanning no more than asked unless it is
// a single triangle, and each sphere holds its triangles' corners.
TEST(MeshPieces, CoverEveryTriangleOnceInOrderWithinTheirSpan) {
  struct Case {
    const char* name;
    Mesh mesh;
    float span;
    size_t pieces;
  };
  Mesh far = test::RoadStrip(1, 5);  // two triangles, then one 100 m away
  far.vertices.insert(far.vertices.end(), {{0, 0, 100}, {1, 0, 100}, {0, 0, 101}});
  far.indices.insert(far.indices.end(), {4, 5, 6});
  const Case cases[] = {
      {"a 200 m road in 5 m quads", test::RoadStrip(40, 5), 20, 10},
      {"quads longer than the span", test::RoadStrip(4, 30), 20, 8},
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
        lo = std::min(lo, q.z);
        hi = std::max(hi, q.z);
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
