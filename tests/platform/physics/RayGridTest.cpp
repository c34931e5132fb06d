// Ray casts go through a grid of the track's triangles and static shapes: rays of every length and
// direction must find what is there, however many cells they cross, and the grid must follow the
// scene when scenery moves, goes or comes.
#include <cmath>
#include <string>
#include <vector>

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

// Rays find the cars through the broadphase's tree: every car of a large field must be met where it
// is, whether it just moved, was put somewhere by game code, has stood still long enough to count
// as at rest, or the world's objects changed places as a trigger left.
TEST_F(RayGridTest, RaysMeetEachCarOfALargeFieldWhereverItIsNow) {
  RollingGround({0, -5, 0});
  constexpr int kCars = 40;
  std::vector<SceneObject*> cars;
  for (int i = 0; i < kCars; ++i) {
    cars.push_back(&Box("Car" + std::to_string(i), {-60.0f + 3 * i, 3, 20}, {2, 1, 2}, 100));
    cars.back()->Find<RigidBody>()->useGravity = false;
  }
  SceneObject& trigger = Box("Gate", {0, 3, -20}, {2, 2, 2});
  trigger.Find<BoxShape>()->isTrigger = true;
  Step(30);  // long enough at rest for the tree to hold them as still

  struct Case {
    const char* change;
    int car;
    Vec3 to;  // where the car is put, or its place if (0, 0, 0)
  };
  const Case cases[] = {
      {"at rest", 7, {}},
      {"put far away by game code", 12, {80, 3, -70}},
      {"put just behind two others", 30, {-37.5f, 3, 23}},
      {"after a trigger left", 39, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    if (std::string(c.change) == "after a trigger left") {
      trigger.SetActive(false);
      Step();
    }
    SceneObject& car = *cars[static_cast<size_t>(c.car)];
    if (c.to.x != 0 || c.to.z != 0) {
      car.transform().SetPosition(c.to);
      Step();
    }
    const Vec3 at = car.transform().position();
    RaycastHit hit;
    // Down onto its roof, and along the ground from 30 m to its side.
    ASSERT_TRUE(world().Raycast(at + Vec3{0, 10, 0}, {0, -1, 0}, 20, hit));
    EXPECT_EQ(hit.collider, car.Find<BoxShape>());
    EXPECT_NEAR(hit.point.y, at.y + 0.5f, 0.01f);
    ASSERT_TRUE(world().Raycast(at + Vec3{0, 0, -30}, {0, 0, 1}, 40, hit));
    EXPECT_EQ(hit.collider, car.Find<BoxShape>());
    EXPECT_NEAR(hit.point.z, at.z - 1, 0.01f);
    // The car's own rays pass through it to what lies beyond.
    ASSERT_TRUE(world().Raycast(at + Vec3{0, 10, 0}, {0, -1, 0}, 20, hit, car.Find<RigidBody>()));
    EXPECT_NE(hit.collider, car.Find<BoxShape>());
  }
  // A car moving at speed is met where this step left it.
  SceneObject& fast = *cars[3];
  fast.Find<RigidBody>()->SetVelocity({0, 0, 40});
  Step(25);
  const Vec3 at = fast.transform().position();
  ASSERT_GT(at.z, 30);
  RaycastHit hit;
  ASSERT_TRUE(world().Raycast(at + Vec3{0, 10, 0}, {0, -1, 0}, 20, hit));
  EXPECT_EQ(hit.collider, fast.Find<BoxShape>());
}

}  // namespace
}  // namespace bw::test
