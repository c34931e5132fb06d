/*
 * Checks the track's centre line and the meshes built on it, without a scene. Circles centred on
 * the origin give known answers for length, direction and the inward side; a square with
 * alternating widths checks how width varies along the loop.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "track/TrackMeshes.h"

namespace bw {
namespace {

// Starts at +z and goes towards +x, clockwise from above; the tests rely on this to know which
// side is right.
std::vector<Vec3> Circle(float radius, int points) {
  std::vector<Vec3> p;
  for (int i = 0; i < points; ++i) {
    float a = kTwoPi * i / points;
    p.push_back({radius * std::sin(a), 0, radius * std::cos(a)});
  }
  return p;
}

TEST(TrackShape, ClosedLoopSampledEvenlyWithLevelRightVectors) {
  TrackShape track(Circle(100, 8), {12}, 2.0f);
  // Allows 1% of 628 m. A plain octagon through the eight points would measure only about 612 m,
  // so the track has to curve between them.
  EXPECT_NEAR(track.length(), 2 * 3.14159f * 100, 2 * 3.14159f * 100 * 0.01f);
  const auto& s = track.samples();
  for (size_t i = 0; i < s.size(); ++i) {
    // The modulo joins the last sample to the first, so the closing gap is checked too.
    float gap = (s[(i + 1) % s.size()].position - s[i].position).Length();
    EXPECT_NEAR(gap, track.length() / s.size(), 0.05f);
    EXPECT_NEAR(Dot(s[i].right, s[i].forward), 0, 1e-4);
    EXPECT_NEAR(s[i].right.y, 0, 1e-6);
    // Clockwise seen from above (left-handed, y up): the centre of the circle is to the right.
    EXPECT_GT(Dot(s[i].right, Vec3{} - s[i].position), 0);
  }
  // Distances wrap both ways: length + 10 is the point at 10, and -5 is length - 5.
  TrackSample wrapped = track.At(track.length() + 10);
  EXPECT_TRUE((wrapped.position - track.At(10).position).Length() < 1e-3f);
  EXPECT_NEAR(track.At(-5).distance, track.length() - 5, 1e-3);
}

TEST(TrackShape, WidthsFollowTheirControlPoints) {
  std::vector<Vec3> square = {{0, 0, 0}, {0, 0, 200}, {200, 0, 200}, {200, 0, 0}};
  TrackShape track(square, {8, 16, 8, 16});
  for (const TrackSample& s : track.samples()) {
    EXPECT_GE(s.width, 8);
    EXPECT_LE(s.width, 16);
  }
  EXPECT_NEAR(track.At(0).width, 8, 1e-3);
  EXPECT_THROW(TrackShape({{0, 0, 0}, {1, 0, 0}}, {8}), std::invalid_argument);
}

TEST(TrackMeshes, FacesPointUpAndStayWithinTheTriangleBudget) {
  TrackShape track(Circle(150, 10), {12}, 2.0f);
  TrackMeshes m = BuildTrackMeshes(track, {});
  for (const Vec3& n : m.road.normals) EXPECT_GT(n.y, 0.99f);
  for (const Vec3& n : m.kerbs.normals) EXPECT_GT(n.y, 0.95f);  // gentle slopes a wheel climbs
  for (const Vec3& n : m.ground.normals) EXPECT_GT(n.y, 0.99f);
  size_t tris = m.road.triangleCount() + m.kerbs.triangleCount() + m.barriers.triangleCount() +
                m.ground.triangleCount();
  EXPECT_LT(tris, 12000u);
  // Barrier faces towards the road point at the centre line.
  bool inwardSeen = false;
  for (size_t i = 0; i < m.barriers.normals.size(); ++i) {
    Vec3 toCentre = (Vec3{} - m.barriers.vertices[i]).Normalized();
    // One such normal is enough, as outer and top faces point elsewhere.
    inwardSeen = inwardSeen || Dot(m.barriers.normals[i], toCentre) > 0.95f;
  }
  EXPECT_TRUE(inwardSeen);
}

}  // namespace
}  // namespace bw
