// The track's geometry: kerbs a wheel climbs (no step from the road or the ground), and barriers
// whose faces are wound to be drawn from outside the wall, so the walls that stop cars are seen.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "track/TrackMeshes.h"

namespace bw {
namespace {

const TrackShape kSquareShape({{0, 0, 0}, {0, 0, 200}, {200, 0, 200}, {200, 0, 0}}, {12});

Vec3 Corner(const Mesh& m, size_t t, int k) {
  return m.vertices[m.indices[3 * t + static_cast<size_t>(k)]];
}

// The highest surface of the meshes straight below or above (x, z), if any.
std::optional<float> SurfaceAt(const std::vector<const Mesh*>& meshes, float x, float z) {
  std::optional<float> top;
  for (const Mesh* m : meshes)
    for (size_t t = 0; t < m->indices.size() / 3; ++t) {
      const Vec3 a = Corner(*m, t, 0), b = Corner(*m, t, 1), c = Corner(*m, t, 2);
      // Barycentric coordinates in the ground plane.
      const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
      if (std::fabs(d) < 1e-9f) continue;
      const float u = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
      const float v = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
      const float w = 1 - u - v;
      if (u < -1e-5f || v < -1e-5f || w < -1e-5f) continue;
      const float y = u * a.y + v * b.y + w * c.y;
      top = top ? std::max(*top, y) : y;
    }
  return top;
}

TEST(TrackMeshes, AKerbRisesFromTheRoadAndFallsToTheGroundWithNoStep) {
  const TrackStyle style;
  const TrackMeshes meshes = BuildTrackMeshes(kSquareShape, style);
  const std::vector<const Mesh*> surface = {&meshes.road, &meshes.kerbs, &meshes.ground};
  for (float distance : {50.0f, 300.0f, 620.0f})
    for (float side : {-1.0f, 1.0f}) {
      SCOPED_TRACE(testing::Message() << distance << " m, side " << side);
      const TrackSample s = kSquareShape.At(distance);
      float highest = -1;
      std::optional<float> last;
      // From a little inside the road's edge to the ground beyond the kerb, 2.5 cm at a time.
      for (float off = s.width / 2 - 0.3f; off <= s.width / 2 + style.kerbWidth + 0.3f;
           off += 0.025f) {
        const Vec3 p = s.position + s.right * (side * off);
        const std::optional<float> y = SurfaceAt(surface, p.x, p.z);
        ASSERT_TRUE(y) << "a hole at " << off << " m";
        if (last) {
          EXPECT_LE(std::fabs(*y - *last), 0.01f) << "a step at " << off << " m";
        }
        highest = std::max(highest, *y);
        last = y;
      }
      EXPECT_GT(highest, 0.02f) << "the kerb stands out of the road";
    }
}

TEST(TrackMeshes, EveryBarrierFaceIsWoundToFaceOutOfTheWall) {
  const TrackStyle style;
  const Mesh& barriers = BuildTrackMeshes(kSquareShape, style).barriers;
  ASSERT_GT(barriers.indices.size(), 0u);
  const float wallMiddle =
      12.0f / 2 + style.kerbWidth + style.barrierGap + style.barrierThickness / 2;
  for (size_t t = 0; t < barriers.indices.size() / 3; ++t) {
    const Vec3 a = Corner(barriers, t, 0), b = Corner(barriers, t, 1), c = Corner(barriers, t, 2);
    const Vec3 front = Cross(b - a, c - a).Normalized();  // the side a quad is drawn from
    const Vec3 centre = (a + b + c) * (1.0f / 3);
    if (front.y > 0.5f) continue;  // a top face
    EXPECT_GT(front.y, -0.5f) << "triangle " << t << " faces down";
    // Sideways from the wall's own middle line: an inner face looks at the road, an outer one
    // away from it.
    float best = 1e30f;
    TrackSample near;
    for (const TrackSample& s : kSquareShape.samples()) {
      const float d = (s.position - centre).Length();
      if (d < best) {
        best = d;
        near = s;
      }
    }
    const float across = Dot(centre - near.position, near.right);
    const float fromWall = across - (across > 0 ? wallMiddle : -wallMiddle);
    EXPECT_GT(Dot(front, near.right) * fromWall, 0) << "triangle " << t << " faces into the wall";
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace bw
