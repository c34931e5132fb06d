/*
 * Runs small scenes through the physics world and checks where bodies end up, what rays hit and
 * which trigger entries are heard. Tests build objects with the fixture's helpers, step the scene
 * and then read transforms, velocities, hits or recorders. The trigger tests share a gate and a
 * car that each carry a recorder, so both sides of an entry can be compared.
 */
#include <algorithm>

#include "platform/physics/PhysicsFixture.h"

namespace bw::test {
namespace {

class PhysicsWorldTest : public PhysicsTest {};

TEST_F(PhysicsWorldTest, FallingBoxComesToRestOnTheGround) {
  Ground();
  SceneObject& box = Box("Box", {0, 3, 0}, {1, 1, 1}, 10);
  auto* body = box.Find<RigidBody>();
  // The box's underside starts 2.5 m up; with gravity near 9.8 it drops about 1.2 m in this time,
  // so it is still in the air.
  StepSeconds(0.5f);
  EXPECT_LT(body->velocity().y, -2.0f);  // falling under gravity
  StepSeconds(3);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
  EXPECT_LT(body->velocity().Length(), 0.01f);
  EXPECT_NEAR(box.transform().position().x, 0, 1e-3f);
}

TEST_F(PhysicsWorldTest, RayHitsTheNearestBoxAndPassesThroughTriggers) {
  Box("Trigger", {0, 0, 2}, {2, 2, 1}).Find<BoxShape>()->isTrigger = true;
  SceneObject& nearBox = Box("Near", {0, 0, 5}, {1, 1, 1});
  Box("Far", {0, 0, 10}, {1, 1, 1});
  RaycastHit hit;
  // No step has run yet: a ray must already see boxes just created. The trigger spans z 1.5 to 2.5
  // and is passed through; the near box's face is at 4.5.
  ASSERT_TRUE(world().Raycast({0, 0.2f, 0}, {0, 0, 1}, 100, hit));
  EXPECT_EQ(hit.collider, nearBox.Find<BoxShape>());
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.point.y, 0.2f, 1e-3f);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_TRUE(hit.normal == Vec3(0, 0, -1));
  // Too short, and then with the near box switched off.
  EXPECT_FALSE(world().Raycast({0, 0, 0}, {0, 0, 1}, 4, hit));
  // A miss clears the hit, which still held the near box from the ray before.
  EXPECT_EQ(hit.collider, nullptr);
  nearBox.SetActive(false);
  ASSERT_TRUE(world().Raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
  EXPECT_NEAR(hit.point.z, 9.5f, 1e-3f);
  EXPECT_FALSE(world().rayLines().lines().empty());
}

TEST_F(PhysicsWorldTest, RayFromInsideItsOwnBodyIgnoresIt) {
  SceneObject& car = Box("Car", {0, 0, 0}, {2, 1, 4}, 100);
  car.Find<RigidBody>()->useGravity = false;
  // A part of the car on a child object is still the car.
  SceneObject& bumper = scene_.CreateObject("Bumper", &car.transform());
  bumper.transform().SetLocalPosition({0, 0, 2.5f});
  bumper.Add<BoxShape>().size = {2, 0.5f, 0.5f};
  SceneObject& wall = Box("Wall", {0, 0, 8}, {4, 4, 1});
  Step();
  RaycastHit hit;
  // Naming the body leaves out its whole compound, both the box the ray starts in and the bumper,
  // so the first hit is the wall.
  ASSERT_TRUE(world().Raycast({0, 0, 0}, {0, 0, 1}, 20, hit, car.Find<RigidBody>()));
  EXPECT_EQ(hit.collider, wall.Find<BoxShape>());
  // Without the caster, the ray meets the bumper, a part of the car's compound.
  ASSERT_TRUE(world().Raycast({0, 0, 0}, {0, 0, 1}, 20, hit));
  EXPECT_EQ(hit.collider, bumper.Find<BoxShape>());
  // The bumper is centred at 2.5 and 0.5 deep, so its face is at 2.25. The box around the ray's
  // start is not reported even when no body is ignored.
  EXPECT_NEAR(hit.point.z, 2.25f, 1e-3f);
}

// A gate 1 m thick at the origin and a weightless car that crosses it in a straight line, each
// with its own recorder.
class TriggerTest : public PhysicsTest {
 protected:
  TriggerTest() {
    trigger = &Box("Gate", {0, 0, 0}, {4, 4, 1});
    trigger->Find<BoxShape>()->isTrigger = true;
    gate = &trigger->Add<EntryRecorder>();
    car = &Box("Car", {0, 0, -5}, {1, 1, 1}, 100);
    car->Find<RigidBody>()->useGravity = false;
    driver = &car->Add<EntryRecorder>();
    Step();
  }
  // Drives the car through the gate along z at 10 m/s, from z = -5 to 5.
  void Pass(float direction = 1) {
    car->transform().SetPosition({0, 0, -5 * direction});
    car->Find<RigidBody>()->SetVelocity({0, 0, 10 * direction});
    // Fifty steps make ten metres at a step of 0.02 s, which leaves the car clear of the gate on
    // the far side.
    Step(50);
  }
  SceneObject* trigger;
  SceneObject* car;
  EntryRecorder* gate;
  EntryRecorder* driver;
};

TEST_F(TriggerTest, EachPassCountsOnceForTheGateAndTheCar) {
  Pass();
  ASSERT_EQ(gate->entered.size(), 1u);
  // Each side is handed the other's collider, not its own.
  EXPECT_EQ(gate->entered[0], car->Find<BoxShape>());
  ASSERT_EQ(driver->entered.size(), 1u);
  EXPECT_EQ(driver->entered[0], trigger->Find<BoxShape>());
  // Starts at z = 5, where the first pass ended, and runs back.
  Pass(-1);
  Pass();
  EXPECT_EQ(gate->entered.size(), 3u);
  EXPECT_EQ(driver->entered.size(), 3u);
}

TEST_F(TriggerTest, StayingInsideCountsOnlyTheFirstEntry) {
  car->transform().SetPosition({0, 0, 0});
  // The car is put inside without crossing a face; that is one entry, and the lasting overlap adds
  // no more.
  Step(100);
  EXPECT_EQ(gate->entered.size(), 1u);
  // A bounding-box overlap without contact is no entry: a small ball in the gate's corner region.
  SceneObject& ball = scene_.CreateObject("Ball");
  ball.transform().SetPosition({2.6f, 2.6f, 0});
  ball.Add<SphereShape>().radius = 0.5f;
  ball.Add<RigidBody>().useGravity = false;
  Step(10);
  EXPECT_EQ(gate->entered.size(), 1u);
}

TEST_F(TriggerTest, NothingCountsAfterTheGateIsDestroyedOrSwitchedOff) {
  trigger->SetActive(false);
  Pass();
  EXPECT_TRUE(gate->entered.empty());
  trigger->SetActive(true);
  // The car first jumps from z = 5 back to -5. The jump over the active gate must not count, so
  // the total is one.
  Pass();
  EXPECT_EQ(gate->entered.size(), 1u);
  // The volume alone switched off, its object active: the switch outlasts the object's off and on.
  BoxShape& volume = *trigger->Find<BoxShape>();
  volume.SetEnabled(false);
  trigger->SetActive(false);
  trigger->SetActive(true);
  Pass();
  EXPECT_EQ(gate->entered.size(), 1u);
  volume.SetEnabled(true);
  Pass();
  EXPECT_EQ(gate->entered.size(), 2u);
  EXPECT_EQ(driver->entered.size(), 2u);
  // Once freed, gate and volume point to nothing, so only the driver's recorder is read from here
  // on.
  scene_.Destroy(*trigger);
  scene_.FreeDestroyed();
  Pass(-1);
  EXPECT_TRUE(driver->entered.size() == 2u);
}

TEST_F(TriggerTest, AGateThatRemovesItselfOnEntryStillTellsTheCar) {
  // Destroys its own object while the entry is still being told, so the world must be able to
  // finish telling the car afterwards.
  struct OneShot final : Component {
    void OnVolumeEntered(const Collider&) override {
      ++*count;
      scene().Destroy(object());
    }
    int* count = nullptr;
  };
  int entries = 0;
  scene_.Destroy(*gate);  // this gate counts through the one-shot, which outlives it here
  trigger->Add<OneShot>().count = &entries;
  Step();
  Pass();
  EXPECT_EQ(entries, 1);
  // Only the count is compared: the recorded collider belonged to the destroyed gate and must not
  // be followed.
  EXPECT_EQ(driver->entered.size(), 1u);
  EXPECT_EQ(scene_.Find("Gate"), nullptr);
  Pass(-1);
  EXPECT_EQ(entries, 1);
  EXPECT_EQ(driver->entered.size(), 1u);
}

TEST_F(PhysicsWorldTest, CentreOfMassChangesTippingButNotWhereTheObjectStands) {
  Ground();
  // Two tall posts; the second's centre of mass lies outside its footprint.
  SceneObject& upright = Box("Upright", {-3, 1.0f, 0}, {0.4f, 2, 0.4f}, 10);
  SceneObject& tipping = Box("Tipping", {3, 1.0f, 0}, {0.4f, 2, 0.4f}, 10);
  // The post is 0.2 m wide on each side of its middle, so an offset of 0.4 puts the weight beyond
  // its foot.
  tipping.Find<RigidBody>()->SetCenterOfMass({0.4f, 0.5f, 0});
  Step();
  // Moving the centre of mass must not shift the object itself; one step is short enough that
  // tipping has hardly begun.
  EXPECT_NEAR(tipping.transform().position().x, 3, 1e-3f);
  EXPECT_NEAR(tipping.transform().position().y, 1, 2e-3f);
  EXPECT_LT((tipping.Find<RigidBody>()->worldCenterOfMass() - Vec3(3.4f, 1.5f, 0)).Length(), 3e-3f);
  StepSeconds(3);
  EXPECT_LT(AngleBetween(upright.transform().up(), Vec3::Up()), 1.0f);
  EXPECT_GT(AngleBetween(tipping.transform().up(), Vec3::Up()), 45.0f)
      << tipping.transform().position().x << " " << tipping.transform().position().y;
}

TEST_F(PhysicsWorldTest, InactiveBodiesTakeNoPartAndTeleportsMoveBodies) {
  Ground();
  SceneObject& box = Box("Box", {0, 3, 0}, {1, 1, 1}, 10);
  box.SetActive(false);
  StepSeconds(1);
  EXPECT_NEAR(box.transform().position().y, 3, 1e-6f);
  RaycastHit hit;
  // The ray goes straight through the place of the inactive box at y = 3 and meets the ground.
  ASSERT_TRUE(world().Raycast({0, 10, 0}, {0, -1, 0}, 20, hit));
  EXPECT_EQ(hit.collider->object().name(), "Ground");
  box.SetActive(true);
  StepSeconds(2);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
  // The next step must take this position into the body rather than write the body's old place
  // back to the transform.
  box.transform().SetPosition({5, 0.5f, 0});
  Step();
  EXPECT_NEAR(box.transform().position().x, 5, 1e-3f);
}

TEST_F(PhysicsWorldTest, BoxSlidesOverATriangleGridWithoutCatchingOnItsEdges) {
  Mesh grid;
  for (int z = -10; z < 60; ++z)
    for (int x = -3; x < 3; ++x) {
      Vec3 a{float(x), 0, float(z)}, b{float(x), 0, float(z + 1)}, c{float(x + 1), 0, float(z + 1)},
          d{float(x + 1), 0, float(z)};
      // Each 1 m cell is two triangles that share the diagonal a to c, so the sled keeps crossing
      // inner edges.
      grid.AddTriangle(a, b, c);
      grid.AddTriangle(a, c, d);
    }
  SceneObject& floor = scene_.CreateObject("Floor");
  floor.Add<MeshShape>().SetMesh(grid);
  // With no friction on either side, lost speed or a hop can only come from contacts with those
  // edges.
  floor.Find<MeshShape>()->friction = 0;
  SceneObject& box = Box("Sled", {0.5f, 0.25f, 0}, {0.8f, 0.5f, 0.8f}, 50);
  box.Find<BoxShape>()->friction = 0;
  Step(10);
  box.Find<RigidBody>()->SetVelocity({0, 0, 15});
  float highest = 0;
  // At 0.02 s a step this is 3 s, about 45 m, which ends before the grid does at z = 60.
  for (int i = 0; i < 150; ++i) {
    Step();
    highest = std::max(highest, box.Find<RigidBody>()->velocity().y);
  }
  EXPECT_LT(highest, 0.2f);
  EXPECT_GT(box.Find<RigidBody>()->velocity().z, 14);
}

TEST_F(PhysicsWorldTest, FastBodyDoesNotPassThroughAThinWall) {
  // The wall fills z 21.0 to 21.2. Stepping from 20 to 22, the ball reaches 20.3 and then begins
  // at 21.7, so looking only at the end of each step would miss the wall.
  Box("Wall", {0, 0, 21.1f}, {10, 10, 0.2f});  // between two of its steps
  SceneObject& ball = scene_.CreateObject("Ball");
  ball.Add<SphereShape>().radius = 0.3f;
  auto& body = ball.Add<RigidBody>();
  body.useGravity = false;
  Step();
  body.SetVelocity({0, 0, 100});  // two metres a step, the ball 0.6 m across
  Step(20);
  EXPECT_LT(ball.transform().position().z, 21);
}

TEST_F(PhysicsWorldTest, DebugDrawingShowsCollidersAndRays) {
  Box("Box", {0, 0, 0}, {1, 1, 1});
  SceneObject& ball = scene_.CreateObject("Ball");
  ball.Add<SphereShape>().radius = 2;
  Step();
  RaycastHit hit;
  world().Raycast({0, 5, 0}, {0, -1, 0}, 10, hit);
  DebugDraw draw;
  world().DrawDebug(draw);
  EXPECT_GE(draw.lines().size(), 13u);  // the box's 12 edges and the ray
  // Spheres are kept as spheres, apart from the lines.
  ASSERT_EQ(draw.spheres().size(), 1u);
  EXPECT_FLOAT_EQ(draw.spheres()[0].radius, 2);
}

}  // namespace
}  // namespace bw::test
