#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "ai/CarAI.h"
#include "platform/physics/PhysicsFixture.h"
#include "platform/scene/SceneLoader.h"
#include "track/Path.h"

namespace bw {
namespace {

class CarAITest : public test::PhysicsTest {
 protected:
  // An opponent at the origin facing +z, sensors 10 m long from 1 m either side of its centre line,
  // heading for waypoints laid under a path object.
  CarAI& Opponent(std::vector<Vec3> waypoints) {
    Ground();
    car_ = Car();
    SceneObject& path = scene_.CreateObject("Path");
    path.Add<Path>();
    for (size_t i = 0; i < waypoints.size(); ++i)
      scene_.CreateObject("Node" + std::to_string(i), &path.transform())
          .transform()
          .SetPosition(waypoints[i]);
    CarAI& ai = car_.object->Add<CarAI>();
    ai.path = &path;
    ai.WheelFL = car_.wheels[0];
    ai.WheelFR = car_.wheels[1];
    ai.WheelRL = car_.wheels[2];
    ai.WheelRR = car_.wheels[3];
    ai.SensorLength = 10;
    ai.FrontSideSensorPosition = 1;
    ai.MaxMotorTorque = 300;
    ai.MaxBrakingTorque = 900;
    ai.MaxSpeed = 80;
    return ai;
  }
  float SensorHeight() const { return test::CarSpec{}.mountHeight + 0.2f; }
  // Empties the scene for the next case of a table.
  void Reset() {
    std::vector<SceneObject*> all(scene_.objects().begin(), scene_.objects().end());
    for (SceneObject* o : all)
      if (!o->transform().parent()) scene_.Destroy(*o);
    scene_.FreeDestroyed();
  }
  SceneObject& Obstacle(Vec3 at, Vec3 size = {1, 1, 1}, const char* tag = "Untagged",
                        float yaw = 0) {
    SceneObject& o =
        Box("Obstacle", {at.x, SensorHeight(), at.z}, size, 0, Quat::FromEuler({0, yaw, 0}));
    o.SetTag(tag);
    return o;
  }
  test::TestCar car_;
};

TEST_F(CarAITest, SensorCasesOnRealBoxes) {
  // The right angled ray from (1, h, 0.5), 30 degrees outwards, passes (4, h, 5.7) at 6 m.
  struct Box {
    Vec3 at;
    Vec3 size;
    const char* tag;
    float yaw;
  };
  struct Case {
    const char* what;
    std::vector<Box> boxes;
    bool avoiding;
    float steer;  // front wheels after the step
  };
  const Vec3 small{1, 1, 1}, wall{8, 2, 0.5f};
  const Case cases[] = {
      {"clear road: path steering towards the waypoint ahead", {}, false, 0},
      {"obstacle ahead of the right origin steers full left",
       {{{1, 0, 5}, small, "Untagged", 0}},
       true,
       -20},
      {"obstacle ahead of the left origin steers full right",
       {{{-1, 0, 5}, small, "Untagged", 0}},
       true,
       20},
      {"Terrain ahead of the right origin hides the right angled ray's obstacle",
       {{{1, 0, 5}, small, "Terrain", 0}, {{4, 0, 5.7f}, small, "Untagged", 0}},
       false,
       0},
      {"both straight rays blocked, normal with x below 0: full left",
       {{{0, 0, 5}, wall, "Untagged", 30}},
       true,
       -20},
      {"both straight rays blocked, normal with x not below 0: full right",
       {{{0, 0, 5}, wall, "Untagged", -30}},
       true,
       20},
      {"only the angled rays blocked: straight ahead, no path steering",
       {{{4, 0, 5.7f}, small, "Untagged", 0}, {{-4, 0, 5.7f}, small, "Untagged", 0}},
       true,
       0},
      {"right straight and left angled: half left",
       {{{1, 0, 5}, small, "Untagged", 0}, {{-4, 0, 5.7f}, small, "Untagged", 0}},
       true,
       -10},
      {"right angled only: half left", {{{4, 0, 5.7f}, small, "Untagged", 0}}, true, -10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    CarAI& ai = Opponent({{0, 0, 40}});
    for (const Box& b : c.boxes) Obstacle(b.at, b.size, b.tag, b.yaw);
    Step();
    EXPECT_EQ(ai.isAvoiding(), c.avoiding);
    EXPECT_NEAR(car_.wheels[0]->steerAngle(), c.steer, 1e-3);
    EXPECT_NEAR(car_.wheels[1]->steerAngle(), c.steer, 1e-3);
  }
}

TEST_F(CarAITest, PathSteeringBySineOfBearingAndWaypointAdvance) {
  CarAI& ai = Opponent({{5, 0, 5}, {0, 0, 60}, {-30, 0, 30}});
  Vec3 local = car_.object->transform().WorldToLocal({5, 0, 5});
  Step();
  // The first waypoint lies within 10.3 units: the car targets the next one in the same step.
  EXPECT_EQ(ai.currentNode(), 1);
  EXPECT_NEAR(car_.wheels[0]->steerAngle(), local.x / local.Length() * 20, 1e-3);
  Step();
  EXPECT_EQ(ai.currentNode(), 1);
  EXPECT_NEAR(car_.wheels[0]->steerAngle(), 0, 0.5);  // (0, 0, 60) is straight ahead

  Reset();
  CarAI& single = Opponent({{0, 0, 3}});
  Step(3);
  EXPECT_EQ(single.currentNode(), 0);  // one waypoint: it wraps onto itself
}

TEST_F(CarAITest, DriveBelowMaxSpeedFromTheFrontLeftWheelAndRearBraking) {
  CarAI& ai = Opponent({{0, 0, 100}});
  ai.MaxSpeed = 0;
  StepSeconds(0.5f);
  EXPECT_EQ(car_.wheels[0]->motorTorque(), 0);  // standing: 0 is not below 0
  car_.body->SetVelocity(car_.forward() * -5.0f);
  Step();
  float rpm = car_.wheels[0]->rpm();  // what the driver reads in the next step
  Step();
  EXPECT_LT(ai.CurrentSpeed, 0);
  EXPECT_FLOAT_EQ(ai.CurrentSpeed, car_.wheels[0]->radius * kTwoPi * rpm * 60 / 1000);
  EXPECT_EQ(car_.wheels[0]->motorTorque(), 300);  // rolling backwards keeps its drive
  EXPECT_EQ(car_.wheels[1]->motorTorque(), 300);
  EXPECT_EQ(car_.wheels[2]->motorTorque(), 0);
  EXPECT_EQ(car_.wheels[2]->brakeTorque(), 0);

  ai.isBraking = true;
  Step();
  EXPECT_EQ(car_.wheels[0]->motorTorque(), 0);
  EXPECT_EQ(car_.wheels[2]->brakeTorque(), 900);
  EXPECT_EQ(car_.wheels[3]->brakeTorque(), 900);
  EXPECT_EQ(car_.wheels[0]->brakeTorque(), 0);
}

// A straight of 100 m, then a bend of 20 m radius to the right, as waypoints 5 m apart.
std::vector<Vec3> StraightThenBend() {
  std::vector<Vec3> nodes;
  for (float z = 5; z <= 100; z += 5) nodes.push_back({0, 0, z});
  for (int i = 1; i <= 8; ++i) {
    float a = i * 0.25f;  // 5 m of arc each
    nodes.push_back({20 - 20 * std::cos(a), 0, 100 + 20 * std::sin(a)});
  }
  return nodes;
}

TEST_F(CarAITest, WithBendGripItBrakesAllFourWheelsInTimeForABendAndOnlyThen) {
  struct Case {
    float bendGrip;
    bool slows;
  };
  for (Case c : {Case{0, false}, Case{5, true}}) {
    SCOPED_TRACE(c.bendGrip);
    Reset();
    CarAI& ai = Opponent(StraightThenBend());
    ai.BendGrip = c.bendGrip;
    ai.BendBraking = 4;
    ai.MaxSpeed = 200;
    Step();
    car_.body->SetVelocity(car_.forward() * 25.0f);  // 90 km/h, 95 m before the bend
    float braked = 0, atBend = 0;
    // Until the bend's first waypoint is within reach.
    for (int i = 0; i < 50 * 8 && ai.currentNode() < 21; ++i) {
      Step();
      if (car_.wheels[0]->brakeTorque() > 0) {
        braked = car_.wheels[0]->brakeTorque();
        for (auto* w : car_.wheels) EXPECT_EQ(w->brakeTorque(), braked);
      }
      atBend = car_.forwardSpeed();
    }
    if (!c.slows) {
      EXPECT_EQ(braked, 0);  // the driver of the rules: no braking but the braking flag's
      EXPECT_EQ(ai.SpeedLimit(), 200);
      continue;
    }
    // At least a quarter of the car's mass slowed at BendBraking on each wheel's radius.
    EXPECT_GE(braked, 1000 * 4 * car_.wheels[0]->radius / 4);
    // Where the straight meets the arc the turn reads as a 40 m bend: sqrt(5 m/s² x 40 m) =
    // 14.1 m/s, with the 20 m one 5 m on (10 m/s) in braking reach; it arrives there from 30 m/s.
    EXPECT_LT(atBend, 14.2f);
    EXPECT_GT(atBend, 10.0f);
  }
}

TEST_F(CarAITest, WithBendGripItKeepsItsRoomBehindASlowerCarAndCreepsUpToAParkedOne) {
  CarAI& ai = Opponent({{0, 0, 200}});
  ai.BendGrip = 5;
  ai.MaxSpeed = 200;
  Obstacle({0, 0, 9}, {2, 1, 1});  // 8 m ahead of the sensors: room for 5 m/s
  Step();
  EXPECT_TRUE(ai.isAvoiding());
  EXPECT_NEAR(ai.SpeedLimit(), (9 - 0.5f - 0.5f - 3) * 3.6f, 0.2f);
  car_.body->SetVelocity(car_.forward() * 8.0f);
  Step();
  EXPECT_EQ(car_.wheels[0]->motorTorque(), 0);
  EXPECT_GT(car_.wheels[0]->brakeTorque(), 0);
  Reset();
  CarAI& close = Opponent({{0, 0, 200}});
  close.BendGrip = 5;
  close.MaxSpeed = 200;
  Obstacle({0, 0, 2.5f}, {2, 1, 1});  // nearly touching: it still crawls to steer round it
  Step();
  EXPECT_NEAR(close.SpeedLimit(), 2.5f * 3.6f, 1e-3);
}

// A level's pace is what the race drives at unless the opponent follows the player's difficulty,
// which scales it but never past its car's limits (a pace of 1).
TEST_F(CarAITest, PaceFollowsTheStoredDifficultyUpToTheCarsLimits) {
  struct Case {
    const char* name;
    int difficulty;  // -1: no key in the save (the first case: the save is new)
    bool follows;
    float pace;
  };
  const Case cases[] = {{"NoKeyIsNormal", -1, true, 0.95f},  {"Easy", 0, true, 0.684f},
                        {"Normal", 1, true, 0.95f},          {"HardStopsAtTheCar", 2, true, 1.0f},
                        {"OutOfRangeIsHard", 7, true, 1.0f}, {"NotFollowing", 0, false, 0.95f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    if (c.difficulty >= 0) store_->SetInt("SettingDifficulty", c.difficulty);
    CarAI& ai = Opponent({{0, 0, 100}});
    ai.Pace = 0.95f;
    ai.FollowsDifficulty = c.follows;
    ai.MaxSpeed = 50;
    Step();
    EXPECT_NEAR(ai.RacePace(), c.pace, 1e-5f);
    // Its speed limit on the straight is its top speed at that pace.
    EXPECT_NEAR(ai.SpeedLimit(), 50 * c.pace, 1e-3f);
  }
}

TEST(CarAILoader, APathWithoutWaypointsAndBendSlowingWithoutBrakingAreRejected) {
  Time time;
  Services services;
  services.time = &time;
  Scene scene("Test", 0, services);
  Json j = Json::parse(R"({"objects": [
      {"name": "Loop", "components": [{"class": "Path"}]},
      {"name": "Car", "components": [{"class": "RigidBody", "mass": 900},
        {"class": "CarAI", "path": "Loop", "WheelFL": "Car/FL", "WheelFR": "Car/FR",
         "WheelRL": "Car/RL", "WheelRR": "Car/RR", "BendGrip": 5, "BendBraking": 0}],
       "children": [
        {"name": "FL", "components": [{"class": "WheelCollider"}]},
        {"name": "FR", "components": [{"class": "WheelCollider"}]},
        {"name": "RL", "components": [{"class": "WheelCollider"}]},
        {"name": "RR", "components": [{"class": "WheelCollider"}]}]}]})");
  auto errors = SceneLoader(".").LoadJson(scene, j, "level.json");
  std::string all;
  for (auto& e : errors) all += e.ToString() + "\n";
  EXPECT_NE(all.find("level.json: object 'Car', component 'CarAI', field 'path': the path 'Loop' "
                     "has no waypoint"),
            std::string::npos)
      << all;
  EXPECT_NE(all.find("object 'Loop', component 'Path'"), std::string::npos) << all;
  EXPECT_NE(all.find("component 'CarAI', field 'BendBraking': an opponent that slows for bends "
                     "needs a braking above 0"),
            std::string::npos)
      << all;
}

}  // namespace
}  // namespace bw
