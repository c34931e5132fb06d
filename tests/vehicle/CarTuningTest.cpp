// What the scene loader refuses in a car's tuning, and the wheel models that follow their wheels.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/physics/WheelCollider.h"
#include "vehicle/CarController.h"
#include "vehicle/CarWheels.h"
#include "vehicle/support/CarTestKit.h"

namespace bw {
namespace {

using cartest::CarGame;
using cartest::GroundScene;
using cartest::PlaceCar;

// Loads one car from the shipped template onto the test ground, with `set` overriding its fields,
// and hands back what the loader reported. The scene, its time and its services live only for this
// call, so a caller can look at the errors but not at the loaded car.
std::vector<LoadError> LoadCar(const char* templateName, Json set) {
  Time time;
  Services services;
  services.time = &time;
  Scene scene("Test", 0, services);
  SceneLoader loader(cartest::ShippedContent());
  return loader.LoadJson(scene, GroundScene({PlaceCar(templateName, "Car", {}, std::move(set))}),
                         "test.json");
}

TEST(CarTuning, TheLoaderRefusesATopSpeedOfZeroOrLessAndAssistsOutsideZeroToOne) {
  struct Row {
    const char* field;
    float value;
    bool refused;
  };
  // The top speed's lower bound is exclusive: 0 is refused and 0.001 passes. The assists' range
  // includes both ends, so 0 and 1 load while -0.01 and 1.01 do not.
  const Row rows[] = {{"m_Topspeed", 0, true},         {"m_Topspeed", -5, true},
                      {"m_Topspeed", 0.001f, false},   {"m_SteerHelper", -0.01f, true},
                      {"m_SteerHelper", 1.01f, true},  {"m_SteerHelper", 0, false},
                      {"m_SteerHelper", 1, false},     {"m_TractionControl", 1.5f, true},
                      {"m_TractionControl", -1, true}, {"m_TractionControl", 1, false}};
  for (const char* cls : {"Heron", "Bison"})
    for (const Row& r : rows) {
      SCOPED_TRACE(testing::Message() << cls << " " << r.field << " " << r.value);
      // Overrides are addressed as class, dot, field, for example "HeronCarController.m_Topspeed";
      // the error reports the two parts separately.
      const std::string key = std::string(cls) + "CarController." + r.field;
      auto errors = LoadCar(cls, {{key, r.value}});
      // Fatal on a mismatch, because the checks below index the first error.
      ASSERT_EQ(errors.size(), r.refused ? 1u : 0u);
      if (r.refused) {
        EXPECT_EQ(errors[0].field, r.field);
        EXPECT_EQ(errors[0].component, std::string(cls) + "CarController");
        EXPECT_EQ(errors[0].object, "Car");
      }
    }
}

TEST(CarTuning, AMissingWheelReferenceIsRefused) {
  Time time;
  Services services;
  services.time = &time;
  Scene scene("Test", 0, services);
  SceneLoader loader(cartest::ShippedContent());
  // Three of the four entries name real wheels and only the last is null, so exactly one error is
  // expected for the whole list.
  Json car = cartest::BareCar("Car", "HeronCarController",
                              {{"m_WheelEffects", {"WheelFL", "WheelFR", "WheelRL", nullptr}}});
  auto errors = loader.LoadJson(scene, GroundScene({car}), "test.json");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].field, "m_WheelEffects");
  EXPECT_NE(errors[0].message.find("needs a reference"), std::string::npos);
}

TEST(CarTuning, ComponentsThatNeedACompanionOnTheirObjectAreRefusedWithout) {
  struct Row {
    const char* object;
    Json components;
    const char* refusedClass;
  };
  // Each component's reference points at the Label object created below, which leaves the missing
  // companion as the one thing to refuse.
  const Row rows[] = {
      {"Input",
       {{{"class", "HeronCarUserController"}, {"CurrentSpeedText", "Label"}}},
       "HeronCarUserController"},
      {"Readout", {{{"class", "GameUI"}, {"CurrentSpeedText", "Label"}}}, "GameUI"},
      {"Effects", {{{"class", "WheelEffects"}, {"SkidTrail", "Label"}}}, "WheelEffects"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.object);
    Time time;
    Services services;
    services.time = &time;
    Scene scene("Test", 0, services);
    SceneLoader loader(cartest::ShippedContent());
    Json j = {{"objects",
               {{{"name", "Label"}, {"components", {{{"class", "Label"}}}}},
                {{"name", r.object}, {"components", r.components}}}}};
    auto errors = loader.LoadJson(scene, j, "test.json");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].component, r.refusedClass);
  }
  // A controller whose object carries no rigid body.
  Json car = cartest::BareCar("Car", "CarController", {});
  // With its body and wheels present, the car loads without errors even with the user control
  // added. This is the counterpart to the refusal that follows.
  car["components"].push_back({{"class", "CarUserControl"}});
  Time time;
  Services services;
  services.time = &time;
  Scene scene("Test", 0, services);
  SceneLoader loader(cartest::ShippedContent());
  Json j = {{"objects", {car}}};
  EXPECT_TRUE(loader.LoadJson(scene, j, "test.json").empty());
  // The bodiless controller borrows the colliders and effects of the complete car and uses its own
  // child for the meshes. All its references therefore resolve, and the single error must come
  // from the absent RigidBody.
  Json bodiless = {{"name", "Bodiless"}, {"children", {{{"name", "Wheel"}}}}};
  bodiless["components"] = {
      {{"class", "CarController"},
       {"m_WheelColliders", {"Car/WheelFL", "Car/WheelFR", "Car/WheelRL", "Car/WheelRR"}},
       {"m_WheelMeshes", {"Wheel", "Wheel", "Wheel", "Wheel"}},
       {"m_WheelEffects", {"Car/WheelFL", "Car/WheelFR", "Car/WheelRL", "Car/WheelRR"}}}};
  // A fresh scene, since the first one already holds a car of the same name from the load above.
  Scene scene2("Test", 0, services);
  auto errors = loader.LoadJson(scene2, {{"objects", {car, bodiless}}}, "test.json");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].object, "Bodiless");
  EXPECT_NE(errors[0].message.find("RigidBody"), std::string::npos);
}

// Wheel models of cars whose controller moves none (the opponents) follow once per frame.
TEST(CarWheelsFollower, AModelTakesItsWheelsPoseEveryFrame) {
  // The car starts 0.1 above the ground origin and gets 30 frames to move, so the follower has a
  // changing wheel pose to track.
  Json car = cartest::BareCar("TestCar", "CarController", {}, {0, 0.1f, 0});
  car["children"] = {{{"name", "Follower"},
                      {"components", {{{"class", "CarWheels"}, {"targetWheels", "WheelRR"}}}}}};
  CarGame g({{"Test", GroundScene({car})}});
  ASSERT_TRUE(g.Start());
  g.Frames(30);
  auto& follower = g.Get<CarWheels>("TestCar/Follower");
  Vec3 p;
  Quat q;
  g.Get<WheelCollider>("TestCar/WheelRR").Pose(p, q);
  // Exact equality holds only if the follower copied the pose the wheel still has after the last
  // frame; a copy one frame old would differ while the wheel moves.
  EXPECT_EQ(follower.wheelPosition, p);
  EXPECT_EQ(follower.transform().position(), p);
  // Compares the up axes alone: a dot product of 1 means they coincide, whatever the turn about
  // that axis.
  EXPECT_NEAR(Dot(follower.transform().up(), q * Vec3::Up()), 1, 1e-5);
}

}  // namespace
}  // namespace bw
