// Ray casts go through a grid of the track's triangles and static shapes: rays of every length and
// direction must find what is there, however many cells they cross, and the grid must follow the
// scene when scenery moves, goes or comes.
#include <cmath>

#include "platform/physics/PhysicsFixture.h"

namespace bw::test {
namespace {

class RayGridTest : public PhysicsTest {
 protected:
  // Rolling ground 200 m square in 2 m triangles: y = Height(x, z).
  static float Height(float x, float z) {
    return 0.5f * std::sin(x * 0.3f) + 0.4f * std::cos(z * 0.2f);
  }
  SceneObject& RollingGround(Vec3 at) {
    Mesh m;
    for (int z = -50; z < 50; ++z)
      for (int x = -50; x < 50; ++x) {
        auto p = [](int i, int k) { return Vec3{2.0f * i, Height(2.0f * i, 2.0f * k), 2.0f * k}; };
        m.AddTriangle(p(x, z), p(x, z + 1), p(x + 1, z + 1));
        m.AddTriangle(p(x, z), p(x + 1, z + 1), p(x + 1, z));
      }
    SceneObject& ground = scene_.CreateObject("Rolling");
    ground.transform().SetPosition(at);
    ground.Add<MeshShape>().SetMesh(m);
    return ground;
  }
};

TEST_F(RayGridTest, DownwardRaysMeetTheGroundWhereverTheyFall) {
  RollingGround({0, 0, 0});
  Step();
  // Along each 2 m edge the mesh is the straight line between the samples; at sample points
  // it is exact.
  for (int i = -40; i <= 40; i += 3)
    for (int k = -40; k <= 40; k += 7) {
      float x = 2.0f * i, z = 2.0f * k;
      RaycastHit hit;
      ASSERT_TRUE(world().Raycast({x, 5, z}, {0, -1, 0}, 10, hit)) << x << "," << z;
      EXPECT_NEAR(hit.point.y, Height(x, z), 1e-4f) << x << "," << z;
      EXPECT_GT(hit.normal.y, 0.5f);
    }
}

TEST_F(RayGridTest, LongAndSlantedRaysFindTheFirstThingAcrossManyCells) {
  RollingGround({0, 0, 0});
  SceneObject& post = Box("Post", {61, 2, 43}, {1, 4, 1});
  SceneObject& car = Box("Car", {-30, 3, -30}, {2, 1, 4}, 100);
  car.Find<RigidBody>()->useGravity = false;
  Step();
  RaycastHit hit;
  // Diagonal, 80 m above the hills, across twenty cells to a static box.
  Vec3 from{1, 3, -17}, to{61, 3, 43};
  ASSERT_TRUE(world().Raycast(from, to - from, 200, hit));
  EXPECT_EQ(hit.collider, post.Find<BoxShape>());
  EXPECT_NEAR(hit.distance, (to - from).Length() - std::sqrt(2.0f) * 0.5f, 0.03f);
  // The other way, the moving car stands first; slanting down, the hills do.
  ASSERT_TRUE(world().Raycast({-30, 3, 30}, {0, 0, -1}, 200, hit));
  EXPECT_EQ(hit.collider, car.Find<BoxShape>());
  EXPECT_NEAR(hit.point.z, -28, 0.01f);
  ASSERT_TRUE(world().Raycast({-90, 10, 0}, Vec3{1, -0.2f, 0}.Normalized(), 400, hit));
  EXPECT_NEAR(hit.point.y, Height(hit.point.x, hit.point.z), 0.1f);
  // Past the edge of the ground there is nothing, and a ray from outside the grid comes in.
  EXPECT_FALSE(world().Raycast({150, 5, 0}, {0, -1, 0}, 50, hit));
  ASSERT_TRUE(world().Raycast({300, 3, 43}, {-1, 0, 0}, 500, hit));
  EXPECT_EQ(hit.collider, post.Find<BoxShape>());
}

TEST_F(RayGridTest, RaysFollowScenerySwitchedOffMovedAndAdded) {
  SceneObject& ground = RollingGround({0, 0, 0});
  Step();
  RaycastHit hit;
  ASSERT_TRUE(world().Raycast({10, 5, 10}, {0, -1, 0}, 20, hit));
  ground.transform().SetPosition({0, -3, 0});  // game code lowers the ground
  Step();
  ASSERT_TRUE(world().Raycast({10, 5, 10}, {0, -1, 0}, 20, hit));
  EXPECT_NEAR(hit.point.y, Height(10, 10) - 3, 1e-3f);
  ground.SetActive(false);
  Step();
  EXPECT_FALSE(world().Raycast({10, 5, 10}, {0, -1, 0}, 20, hit));
  SceneObject& slab = Box("Slab", {10, 0, 10}, {4, 1, 4});
  Step();
  ASSERT_TRUE(world().Raycast({10, 5, 10}, {0, -1, 0}, 20, hit));
  EXPECT_EQ(hit.collider, slab.Find<BoxShape>());
  ground.SetActive(true);
  Step();
  ASSERT_TRUE(world().Raycast({30, 5, 30}, {0, -1, 0}, 20, hit));
  EXPECT_EQ(hit.collider, ground.Find<MeshShape>());
}

}  // namespace
}  // namespace bw::test
