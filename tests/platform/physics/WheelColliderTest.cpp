/*
 * Drives a four-wheeled test car one physics step at a time and holds its suspension, tyres, motor
 * and brakes to figures worked out by hand. A typical test lays a ground, puts a car on it and
 * lets it settle, because the car is created slightly above its resting height; it then sets
 * torque, steering or velocity, steps on and reads the wheels and body back. Tests that try
 * several setups reuse the fixture's one scene, so each pass first destroys and frees the objects
 * of the last. Two further tests load scenes from JSON and check which objects are refused.
 */
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/physics/PhysicsFixture.h"
#include "platform/scene/SceneLoader.h"
#include "support/TestTable.h"

namespace bw::test {
namespace {

constexpr float kSlipLimit = 0.35f;
constexpr float kKmh100 = 100 / 3.6f;

class WheelTest : public PhysicsTest {
 protected:
  // Full throttle from rest; seconds to 100 km/h (or -1).
  float TimeTo100(TestCar& car, float torquePerWheel = 325) {
    car.SetMotor(torquePerWheel);
    // Gives up after 20 simulated seconds whatever the step size: 1000 steps of 0.02 s, or 4000 of
    // 0.005 s.
    for (int i = 0; i < 20 / time_.physicsStep; ++i) {
      Step();
      if (car.forwardSpeed() >= kKmh100) return (i + 1) * time_.physicsStep;
    }
    return -1;
  }
  // Full brakes from the car's speed; metres to a stop.
  float StoppingDistance(TestCar& car, float brake) {
    // TimeTo100 returns with the motor still on, so it has to be cut here or it would work against
    // the brakes. The brakes in turn stay on after the stop.
    car.SetMotor(0);
    car.SetBrake(brake);
    Vec3 start = car.object->transform().position();
    for (int i = 0; i < 20 / time_.physicsStep && car.forwardSpeed() > 0.05f; ++i) Step();
    return (car.object->transform().position() - start).Length();
  }
  void Settle(float seconds = 1) { StepSeconds(seconds); }
  bool AllGrounded(const TestCar& car) {
    return std::all_of(car.wheels.begin(), car.wheels.end(),
                       [](auto* w) { return w->isGrounded(); });
  }
};

// Each spring carries a quarter of the car: with gravity near 9.81, 250 kg press with about 2450
// N, and 2450 / 22000 gives a sag of 0.111 m out of 0.2 m of travel.
TEST_F(WheelTest, StandingCarSagsByItsWeightOverTheSpring) {
  Ground();
  TestCar car = Car();
  Settle(3);
  ASSERT_TRUE(AllGrounded(car));
  const CarSpec spec;
  float sag = spec.travel - car.wheels[0]->suspensionLength();
  EXPECT_NEAR(sag, spec.mass / 4 * PhysicsWorld::kGravity / spec.spring, 0.005f);
  WheelContact hit;
  ASSERT_TRUE(car.wheels[2]->GroundContact(hit));
  EXPECT_LT(AngleBetween(hit.normal, Vec3::Up()), 0.2f);
  EXPECT_NEAR(hit.force, spec.mass / 4 * PhysicsWorld::kGravity, 50);
  EXPECT_EQ(hit.collider, scene_.Find("Ground")->Find<BoxShape>());
  Vec3 p;
  Quat q;
  car.wheels[0]->Pose(p, q);
  EXPECT_NEAR(p.y, spec.radius, 0.01f);  // the wheel stands on the ground
}

// Rough bounds from the numbers: four wheels at 325 Nm and 0.33 m push with about 3940 N, so 1000
// kg reach 27.8 m/s in some 7 s. Stopping from there within 35 to 70 m means braking at between 11
// and 5.5 m/s².
TEST_F(WheelTest, TestCarReaches100In6To10SecondsAndStopsIn35To70Metres) {
  Ground();
  TestCar car = Car();
  Settle();
  float t = TimeTo100(car);
  EXPECT_GE(t, 6);
  EXPECT_LE(t, 10);
  float d = StoppingDistance(car, kMaxFloat);
  EXPECT_GE(d, 35);
  EXPECT_LE(d, 70);
  EXPECT_LT(std::fabs(car.object->transform().position().x), 0.2f);  // straight
  EXPECT_LT(AngleBetween(car.forward(), Vec3::Forward()), 2.0f);
}

TEST_F(WheelTest, InactiveCarsOnTheSameStartLineTakeNoPart) {
  Ground();
  std::vector<TestCar> cars;
  for (int i = 0; i < 8; ++i) cars.push_back(Car());
  // All eight cars share one pose, so seven are switched off before the first step; left active,
  // the overlapping bodies would push each other apart.
  for (int i = 0; i < 8; ++i) cars[i].object->SetActive(i == 5);
  Settle();
  TestCar& chosen = cars[5];
  EXPECT_TRUE(AllGrounded(chosen));
  EXPECT_LT(chosen.body->velocity().Length(), 0.01f);
  // The object starts 0.45 m up and settles near 0.42 m, so the 0.5 m bound leaves little room for
  // a sideways shove.
  EXPECT_LT(chosen.object->transform().position().Length(), 0.5f);  // not thrown off the others
  RaycastHit hit;
  ASSERT_TRUE(world().Raycast({0, 5, 0}, {0, -1, 0}, 10, hit));
  EXPECT_EQ(hit.collider, chosen.object->Find<BoxShape>());
  cars[2].object->SetActive(true);  // another car takes its place on the line
  chosen.object->SetActive(false);
  Settle();
  EXPECT_TRUE(AllGrounded(cars[2]));
  EXPECT_FALSE(chosen.wheels[0]->isGrounded());
}

TEST_F(WheelTest, LargestFloatOnTheRearBrakesLocksAtOnceAndNeverReverses) {
  Ground();
  TestCar car = Car();
  Settle();
  car.body->SetVelocity({0, 0, 20});
  // SetVelocity moves the body, so these steps give the wheels time to roll along before the
  // brakes bite.
  Step(25);
  car.wheels[2]->SetBrakeTorque(kMaxFloat);
  car.wheels[3]->SetBrakeTorque(kMaxFloat);
  Step();
  for (int i : {2, 3}) {
    EXPECT_EQ(car.wheels[i]->rpm(), 0);
    // A slip of -1 is a fully locked wheel: the ground passes at full speed while the tyre stands
    // still.
    EXPECT_NEAR(car.wheels[i]->groundHit().forwardSlip, -1, 1e-3f);
  }
  // Stopped, it may rock back on its springs but never rolls backwards.
  float furthest = -1e9f;
  for (int i = 0; i < 600; ++i) {
    Step();
    furthest = std::max(furthest, car.object->transform().position().z);
    ASSERT_TRUE(Finite(car.body->velocity()));
    ASSERT_EQ(car.wheels[2]->rpm(), 0);
  }
  EXPECT_GT(car.object->transform().position().z, furthest - 0.02f);
  EXPECT_LT(std::fabs(car.forwardSpeed()), 0.01f);
}

// The car hangs at 50 m without gravity, so no ground torque can hide an error. A brake of 1e7
// could turn the wheel far past zero within one step; the spin must end at exactly zero and stay
// there.
TEST_F(WheelTest, BrakeInTheAirStopsTheSpinExactlyWithoutReversing) {
  TestCar car = Car(CarSpec{}, {0, 50, 0});
  car.body->useGravity = false;
  car.SetMotor(500);
  Step(6);
  ASSERT_GT(car.wheels[0]->spinSpeed(), 40);
  car.SetMotor(0);
  car.SetBrake(1e7f);
  Step();
  EXPECT_EQ(car.wheels[0]->spinSpeed(), 0.0f);
  Step(10);
  EXPECT_EQ(car.wheels[0]->spinSpeed(), 0.0f);
}

// The motor asks for about 3.9 m/s². Friction 1 can give roughly 9.8, so slip stays small;
// friction 0.2 gives at most about 2, so the wheels must spin up past kSlipLimit.
TEST_F(WheelTest, DriveSlipStaysBelowTheLimitOnAsphaltAndPassesItOnIce) {
  for (float grip : {1.0f, 0.2f}) {
    SCOPED_TRACE(grip);
    PhysicsTest::SetUp();
    Scene& s = scene_;
    // Without this the first pass's ground, with friction 1, would still lie under the second
    // pass's car.
    for (SceneObject* o : s.objects()) s.Destroy(*o);
    s.FreeDestroyed();
    Ground(0, Quat::Identity(), grip);
    TestCar car = Car();
    Settle();
    car.SetMotor(325);
    float lowest = 10, highest = -10;
    for (int i = 0; i < 150; ++i) {
      Step();
      // Slip while pulling away from rest is left out; readings count from 2 m/s on.
      if (car.forwardSpeed() < 2) continue;
      for (auto* w : car.wheels) {
        lowest = std::min(lowest, w->groundHit().forwardSlip);
        highest = std::max(highest, w->groundHit().forwardSlip);
      }
    }
    if (grip == 1) {
      EXPECT_GT(lowest, 0);
      EXPECT_LT(highest, kSlipLimit);
    } else {
      EXPECT_GT(highest, kSlipLimit);
    }
  }
}

// A positive product means slip and slide share a sign. Steering the front wheels by 30 degrees
// leaves cos 30, about 0.87, of the slide across them, so the sign must hold there too.
TEST_F(WheelTest, SidewaysSlipHasTheSignOfTheSlideAndTheTyresOpposeIt) {
  struct Case {
    float slide, steer;
  };
  for (Case c : {Case{5, 0}, Case{-5, 0}, Case{5, 30}, Case{-5, 30}, Case{5, -30}, Case{-5, -30}}) {
    SCOPED_TRACE(testing::Message() << "slide " << c.slide << " steer " << c.steer);
    for (SceneObject* o : scene_.objects()) scene_.Destroy(*o);
    scene_.FreeDestroyed();
    Ground();
    TestCar car = Car();
    Settle();
    car.wheels[0]->SetSteerAngle(c.steer);
    car.wheels[1]->SetSteerAngle(c.steer);
    car.body->SetVelocity(car.object->transform().right() * c.slide);
    Step();
    for (auto* w : car.wheels) EXPECT_GT(w->groundHit().sidewaysSlip * c.slide, 0);
    float before = std::fabs(Dot(car.body->velocity(), car.object->transform().right()));
    Step(3);
    EXPECT_LT(std::fabs(Dot(car.body->velocity(), car.object->transform().right())), before);
  }
}

TEST_F(WheelTest, LiftedWheelsReportNoContactAndLandAgainWithinAStep) {
  Ground();
  TestCar car = Car();
  Settle();
  // Drives one wheel so that it has worked against the ground before the lift; the zeros checked
  // below must then come from losing contact.
  car.wheels[0]->SetMotorTorque(100);
  Step(10);
  // Two metres is well out of reach: from its mount a wheel reaches down only travel plus radius,
  // 0.2 + 0.33 = 0.53 m.
  car.object->transform().SetPosition(car.object->transform().position() + Vec3{0, 2, 0});
  Step();
  for (auto* w : car.wheels) {
    WheelContact hit;
    EXPECT_FALSE(w->GroundContact(hit));
    EXPECT_TRUE(hit.normal == Vec3::Zero());
    EXPECT_EQ(hit.forwardSlip, 0);
    EXPECT_EQ(hit.sidewaysSlip, 0);
    EXPECT_EQ(hit.collider, nullptr);
    EXPECT_FLOAT_EQ(w->suspensionLength(), CarSpec{}.travel);
  }
  car.object->transform().SetPosition(car.object->transform().position() - Vec3{0, 2, 0});
  Step();
  EXPECT_TRUE(AllGrounded(car));
}

TEST_F(WheelTest, UndampedDropNeverReboundsHigherAndSagMatchesTheSpring) {
  {
    Ground();
    CarSpec spec;
    spec.damper = 0;
    TestCar car = Car(spec, {0, 1, 0});
    float startY = car.object->transform().position().y;
    float lowest = startY, highestAfter = -1;
    for (int i = 0; i < 300; ++i) {
      Step();
      float y = car.object->transform().position().y;
      lowest = std::min(lowest, y);
      // Heights count once the car has dropped 0.9 m, from 1.45 to 0.55 m, just before the tyres
      // touch at 0.53 m. From there on, a height above the start would mean the springs had added
      // energy.
      if (lowest < startY - 0.9f) highestAfter = std::max(highestAfter, y);
    }
    EXPECT_LT(highestAfter, startY + 1e-3f);
  }
  for (float hertz : {1.0f, 2.0f, 3.0f, 5.0f}) {
    SCOPED_TRACE(hertz);
    for (SceneObject* o : scene_.objects()) scene_.Destroy(*o);
    scene_.FreeDestroyed();
    Ground();
    CarSpec spec;
    // The softest spring needs the longer travel: at 1 Hz the sag is g / (2 pi)², about 0.25 m,
    // more than the usual 0.2 m.
    spec.travel = 0.5f;
    spec.mountHeight = 0.6f;
    const float corner = spec.mass / 4;
    // Stiffness for a chosen natural frequency, k = m (2 pi f)²: 250 kg at 1 Hz gives about 9870
    // N/m. The damper below is then half of critical, 2 sqrt(k m).
    spec.spring = corner * std::pow(kTwoPi * hertz, 2.0f);
    spec.damper = 2 * 0.5f * std::sqrt(spec.spring * corner);
    TestCar car = Car(spec);
    Settle(5);
    float sag = spec.travel - car.wheels[0]->suspensionLength();
    float expected = corner * PhysicsWorld::kGravity / spec.spring;
    EXPECT_NEAR(sag, expected, 0.05f * expected);
  }
}

TEST_F(WheelTest, CoastingWheelsTurnWithTheGround) {
  Ground();
  TestCar car = Car();
  Settle();
  car.body->SetVelocity({0, 0, 20});
  StepSeconds(2);
  float v = car.forwardSpeed();
  ASSERT_GT(v, 15);
  // Rolling without slip turns the wheel once per circumference: at 20 m/s and 0.33 m that is 60 *
  // 20 / 2.07, about 579 rpm.
  for (auto* w : car.wheels) EXPECT_NEAR(w->rpm(), 60 * v / (kTwoPi * 0.33f), 0.01f * w->rpm());
}

TEST_F(WheelTest, AccelerationAndStoppingHardlyDependOnTheStepSize) {
  auto run = [this](float step, float& seconds, float& metres) {
    for (SceneObject* o : scene_.objects()) scene_.Destroy(*o);
    scene_.FreeDestroyed();
    // Settle and both measuring helpers derive their step counts from this value, so the two runs
    // cover the same simulated time limits.
    time_.physicsStep = step;
    Ground();
    TestCar car = Car();
    Settle();
    seconds = TimeTo100(car);
    metres = StoppingDistance(car, kMaxFloat);
  };
  float coarseTime, coarseDistance, fineTime, fineDistance;
  run(0.02f, coarseTime, coarseDistance);
  run(0.005f, fineTime, fineDistance);
  EXPECT_NEAR(coarseTime, fineTime, 0.05f * fineTime);
  EXPECT_NEAR(coarseDistance, fineDistance, 0.05f * fineDistance);
}

// A one-sided road with a crest and a drop beyond it, taken at 90 m/s.
TEST_F(WheelTest, CarAt90MetresASecondStaysOnTheRoadOverACrest) {
  // The crest's slope at z = 260 is -8/60, the same as the straight piece after it, so the two
  // join without a kink. Its top has a radius of about 450 m; at 90 m/s following it would take 18
  // m/s², more than gravity gives, so the car takes off and has to land.
  auto height = [](float z) {
    if (z < 140) return 0.0f;
    if (z < 260) return 4 - 4 * ((z - 200) / 60) * ((z - 200) / 60);  // a crest 4 m high
    if (z < 290) return -(z - 260) * (8.0f / 60);                     // on down to -4 m
    return -4.0f;
  };
  Mesh road;
  for (float z = -20; z < 600; z += 2) {
    Vec3 a{-6, height(z), z}, b{-6, height(z + 2), z + 2}, c{6, height(z + 2), z + 2},
        d{6, height(z), z};
    // The winding makes (b - a) x (c - a) point up; the other order would turn the one-sided faces
    // away from the car.
    road.AddTriangle(a, b, c);
    road.AddTriangle(a, c, d);
  }
  scene_.CreateObject("Road").Add<MeshShape>().SetMesh(road);
  CarSpec spec;
  spec.mass = 1200;
  TestCar car = Car(spec);
  car.body->SetCenterOfMass({0, -0.1f, 0});
  Settle();
  car.body->SetVelocity({0, 0, 90});
  car.SetMotor(300);
  float lowestClearance = 100;
  bool landed = false;
  // Stops at 580 m, short of the road's end at 600 m, so the final height is still measured over
  // road.
  for (int i = 0; i < 300 && car.object->transform().position().z < 580; ++i) {
    Step();
    Vec3 p = car.object->transform().position();
    lowestClearance = std::min(lowestClearance, p.y - height(p.z));
    ASSERT_TRUE(Finite(p));
    // Counts only beyond 300 m, past the drop that ends at 290 m, with all four wheels down
    // together.
    if (p.z > 300 && AllGrounded(car)) landed = true;
  }
  EXPECT_GT(lowestClearance, 0.0f);  // never under the road
  EXPECT_TRUE(landed);
  Vec3 p = car.object->transform().position();
  EXPECT_NEAR(p.y - height(p.z), spec.mountHeight, 0.15f);
  EXPECT_LT(std::fabs(p.x), 6.0f);
}

// The parameter is the brake torque on each wheel.
class SlopeTest : public WheelTest, public testing::WithParamInterface<float> {};

// Gravity pulls the 1000 kg down the slope with about 2540 N, which takes only some 210 Nm per
// wheel to hold. Both brake values are far above that, so creep would come from the tyre contact
// and not from a weak brake.
TEST_P(SlopeTest, BrakedCarHoldsOnAFifteenDegreeSlope) {
  const Quat slope = Quat::AngleAxis(-15, Vec3::Right());  // rising along +z
  Ground(0, slope);
  TestCar car = Car(CarSpec{}, {}, slope);
  car.SetBrake(GetParam());
  Settle();
  Vec3 start = car.object->transform().position();
  StepSeconds(10);
  EXPECT_LT((car.object->transform().position() - start).Length(), 0.01f);
  for (auto* w : car.wheels) {
    EXPECT_LT(std::fabs(w->groundHit().forwardSlip), 0.05f);
    EXPECT_LT(std::fabs(w->groundHit().sidewaysSlip), 0.05f);
  }
  ASSERT_TRUE(Finite(car.body->velocity()));
  // Released, it rolls back down.
  car.SetBrake(0);
  StepSeconds(3);
  EXPECT_LT(car.object->transform().position().z, start.z - 1);
}
BW_TEST_TABLE(Brakes, SlopeTest, testing::Values(3000.0f, kMaxFloat),
              [](const testing::TestParamInfo<float>& info) {
                // The largest float does not fit an int, and converting it would be undefined, so
                // it gets a name of its own; 3000 becomes "Brake3000Nm".
                return info.param == kMaxFloat ? std::string("UnlimitedBrake")
                                               : "Brake" + std::to_string(int(info.param)) + "Nm";
              });

TEST(WheelColliderScene, ALoadedWheelMustSitUnderARigidBody) {
  Time time;
  Services services;
  services.time = &time;
  SceneLoader loader(BEASTWAY_TEST_DATA);
  {
    Scene scene("Loose", 0, services);
    Json j = Json::parse(R"({"objects": [{"name": "Wheel", "components": [
        {"class": "WheelCollider", "radius": 0.33}]}]})");
    auto errors = loader.LoadJson(scene, j, "loose.json");
    // Asserted, not just expected, because the next lines index errors[0].
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].object, "Wheel");
    EXPECT_NE(errors[0].message.find("under a rigid body"), std::string::npos);
  }
  {
    Scene scene("Car", 0, services);
    Json j = Json::parse(R"({"objects": [{"name": "Car", "components": [
        {"class": "RigidBody", "mass": 1000}, {"class": "BoxShape", "size": [2, 0.5, 4]}],
        "children": [{"name": "WheelFL", "position": [-0.8, 0, 1.3], "components": [
          {"class": "WheelCollider", "radius": 0.33, "spring": 30000,
           "sidewaysFriction": {"peakSlip": 0.25, "stiffness": 1.2}}]}]}]})");
    auto errors = loader.LoadJson(scene, j, "car.json");
    ASSERT_TRUE(errors.empty()) << errors[0].ToString();
    auto* wheel = scene.Find("WheelFL")->Find<WheelCollider>();
    EXPECT_FLOAT_EQ(wheel->sidewaysFriction.peakSlip, 0.25f);
    EXPECT_FLOAT_EQ(wheel->sidewaysFriction.stiffness, 1.2f);
    // The JSON leaves slideSlip out, so a partly given curve must keep the default for it.
    EXPECT_FLOAT_EQ(wheel->sidewaysFriction.slideSlip, 0.6f);
  }
}

// Road is the valid one. BadIndex names vertices 1 and 2 but has a single vertex, Crate has a mesh
// without triangles beside a rigid body, and Flat has no height.
TEST(ColliderScene, MeshesAndShapesAreCheckedOnLoad) {
  Time time;
  Services services;
  services.time = &time;
  SceneLoader loader(BEASTWAY_TEST_DATA);
  Scene scene("Shapes", 0, services);
  Json j = Json::parse(R"({"objects": [
      {"name": "Road", "components": [{"class": "MeshShape",
        "mesh": {"vertices": [[0, 0, 0], [0, 0, 10], [10, 0, 0]], "triangles": [0, 1, 2]}}]},
      {"name": "BadIndex", "components": [{"class": "MeshShape",
        "mesh": {"vertices": [[0, 0, 0]], "triangles": [0, 1, 2]}}]},
      {"name": "Crate", "components": [{"class": "RigidBody", "mass": 5},
        {"class": "MeshShape", "mesh": {"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]]}}]},
      {"name": "Flat", "components": [{"class": "BoxShape", "size": [1, 0, 1]}]}]})");
  auto errors = loader.LoadJson(scene, j, "shapes.json");
  std::vector<std::string> objects;
  for (auto& e : errors) objects.push_back(e.object);
  // Sorted so that the order of reporting does not matter; a second error for one object would
  // still fail the comparison.
  std::sort(objects.begin(), objects.end());
  EXPECT_EQ(objects, (std::vector<std::string>{"BadIndex", "Crate", "Flat"}));
}

TEST_F(WheelTest, TrackMeshCarriesTheCarAndRaysHitItsTriangles) {
  SceneObject& road = scene_.CreateObject("Road");
  Mesh mesh;
  mesh.vertices = {{-50, 0, -50}, {-50, 0, 50}, {50, 0, 50}, {50, 0, -50}};
  mesh.indices = {0, 1, 2, 0, 2, 3};
  road.Add<MeshShape>().SetMesh(mesh);
  TestCar car = Car();
  Settle(2);
  EXPECT_TRUE(AllGrounded(car));
  // Radius plus what is left of the travel: 0.33 + 0.2 - 0.111 = 0.419 m.
  EXPECT_NEAR(car.object->transform().position().y, 0.42f, 0.02f);
  RaycastHit hit;
  ASSERT_TRUE(world().Raycast({10, 5, 10}, {0, -1, 0}, 10, hit));
  EXPECT_EQ(hit.collider, road.Find<MeshShape>());
  EXPECT_NEAR(hit.point.y, 0, 1e-4f);
}

}  // namespace
}  // namespace bw::test
