/*
 * Loads the shipped car looks and checks the meshes CarModel builds for them. The first test takes
 * its looks from two running games and weighs each by its triangles. The second assembles a small
 * scene by hand and steps it without a game loop, so that a wheel's brake torque alone decides
 * which light mesh is shown. The last feeds the scene loader broken descriptions and reads the
 * errors it returns.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "looks/CarModel.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshShapes.h"
#include "platform/render/MeshView.h"
#include "platform/scene/SceneLoader.h"
#include "support/TestGame.h"

namespace bw {
namespace {

// The child of `parent` named `name`.
SceneObject* Child(const SceneObject* parent, const char* name) {
  // A null parent gives null, so lookups can be nested and a missing link shows up as null at the
  // end. Only direct children are searched.
  if (!parent) return nullptr;
  for (Transform* t : parent->transform().children())
    if (t->object().name() == name) return &t->object();
  return nullptr;
}

// Body and lights of a look plus its four tyres as the car templates draw them.
size_t CarTriangles(const SceneObject& look) {
  const CarModel* model = nullptr;
  for (Transform* t : look.transform().children())
    if (!model) model = t->object().Find<CarModel>();
  // This check does not stop the test: a look without a model returns 0 triangles, which then also
  // fails the lower bound of the budget.
  EXPECT_NE(model, nullptr) << look.name();
  size_t tyres = 4 * MakeTyre({0.28f, 0.7f, 0.7f}, {}, {}, 15).triangleCount();
  return model ? model->triangles() + tyres : 0;
}

TEST(CarModel, EveryGarageCarAndOpponentHasABodyOfItsOwnWithinTheTriangleBudget) {
  auto menu = test::MakeGame(BEASTWAY_SOURCE_CONTENT_DIR);
  ASSERT_TRUE(menu->StartScene(0));
  auto level = test::MakeGame(BEASTWAY_SOURCE_CONTENT_DIR);
  ASSERT_TRUE(level->StartScene(6));
  // These pointers belong to the scenes of both games, so both games must stay alive until the
  // last check.
  std::vector<const SceneObject*> looks;
  for (const char* name : {"BisonModel", "MooseModel", "HeronModel", "GeckoModel", "BadgerModel",
                           "TapirModel", "IbexModel", "StoatModel"})
    looks.push_back(menu->scene()->Find(name));
  for (const char* name : {"Opponent1", "Opponent2", "Opponent3"})
    looks.push_back(Child(level->scene()->Find(name), "Look"));
  // One entry per different pair of triangle count and weighted paint. The weights tell the
  // channels apart: pure red gives 1, pure green 3, pure blue 9.
  std::set<std::pair<size_t, float>> shapes;
  for (const SceneObject* look : looks) {
    ASSERT_NE(look, nullptr);
    SCOPED_TRACE(look->Path());
    size_t n = CarTriangles(*look);
    EXPECT_GE(n, 600u);
    EXPECT_LE(n, 2500u);
    const CarModel* model = Child(look, "BodyLook")->Find<CarModel>();
    shapes.insert({model->triangles(), model->paint.x + 3 * model->paint.y + 9 * model->paint.z});
  }
  EXPECT_EQ(shapes.size(), looks.size()) << "two cars share a body and a paint";
}

TEST(CarModel, TailLightsBrightenWhileAWheelOfTheCarBrakes) {
  Time time;
  Services services;
  services.time = &time;
  Scene scene("Car", 0, services);
  auto errors = SceneLoader(BEASTWAY_SOURCE_CONTENT_DIR)
                    .LoadJson(scene, Json::parse(R"({"objects": [
    {"name": "Car", "components": [{"class": "RigidBody", "mass": 1000}], "children": [
      {"name": "Wheel", "position": [0.8, 0.4, 1.3],
       "components": [{"class": "WheelCollider", "radius": 0.35}]},
      {"template": "GeckoLook", "name": "Look"}]},
    {"template": "GeckoLook", "name": "ShowLook"}
  ]})"),
                              "car.json");
  // The message is built only on failure, so errors[0] is never read from an empty list.
  ASSERT_TRUE(errors.empty()) << errors[0].ToString();
  scene.RunCreateHooks();
  time.frame = 1;
  scene.StartPending();
  auto lightsOf = [&](const char* look) {
    return Child(Child(scene.Find(look), "BodyLook"), "Lights")->Find<MeshView>();
  };
  MeshView* lights = lightsOf("Look");
  ASSERT_NE(lights, nullptr);
  EXPECT_EQ(lights->emissive, 1.0f);
  auto* model = Child(scene.Find("Look"), "BodyLook")->Find<CarModel>();
  auto* wheel = scene.Find("Wheel")->Find<WheelCollider>();
  // Meshes are compared by address: releasing the brake must bring back this same mesh, and its
  // colours are read below while the lit one is shown.
  const Mesh* dim = lights->mesh().get();
  model->OnFrame();
  EXPECT_EQ(lights->mesh().get(), dim);
  wheel->SetBrakeTorque(800);
  model->OnFrame();
  const Mesh* lit = lights->mesh().get();
  ASSERT_NE(lit, dim);
  // Lit tail lights are redder and brighter than dim ones, the rest of the lamps alike.
  float dimRed = 0, litRed = 0;
  for (Vec3 c : dim->colors) dimRed += c.x;
  for (Vec3 c : lit->colors) litRed += c.x;
  EXPECT_GT(litRed, dimRed);
  wheel->SetBrakeTorque(0);
  model->OnFrame();
  EXPECT_EQ(lights->mesh().get(), dim);
  // A look with no car under it (the garage's) never brakes.
  const Mesh* shown = lightsOf("ShowLook")->mesh().get();
  Child(scene.Find("ShowLook"), "BodyLook")->Find<CarModel>()->OnFrame();
  EXPECT_EQ(lightsOf("ShowLook")->mesh().get(), shown);
}

TEST(CarModel, RejectsDescriptionsItCannotBuild) {
  struct Case {
    const char* fields;
    const char* message;
  };
  // Each case breaks one rule; the third, for example, has its bottom at 0.9 and its top at 0.4.
  const Case cases[] = {
      {R"("body": [[0, 0.9, 0.4, 0.9]])", "a car body needs at least two sections"},
      {R"("body": [[0, 0.9, 0.4], [1, 0.9, 0.4, 0.9]])",
       "body section [z, halfWidth, bottom, top]"},
      {R"("body": [[0, 0.9, 0.9, 0.4], [1, 0.9, 0.4, 0.9]])", "top above its bottom"},
      {R"("body": [[0, 0.9, 0.4, 0.9], [1, 0.9, 0.4, 0.9]], "parts": [{"at": [0,0,0], "size": [1,1,1], "color": "gold"}])",
       "unknown part colour 'gold'"},
      {R"("body": [[0, 0.9, 0.4, 0.9], [1, 0.9, 0.4, 0.9]], "wheels": [1, 2])", "half track"},
  };
  for (const Case& c : cases) {
    Time time;
    Services services;
    services.time = &time;
    Scene scene("Car", 0, services);
    // The fields are spliced in after a comma and before the closing brackets, so each must be
    // complete JSON members without a trailing comma.
    auto errors = SceneLoader(".").LoadJson(
        scene,
        Json::parse(
            std::string(R"({"objects": [{"name": "Look", "components": [{"class": "CarModel", )") +
            c.fields + "}]}]}"),
        "car.json");
    // All errors are joined, so the expected message may be in any of them.
    std::string all;
    for (auto& e : errors) all += e.ToString() + "\n";
    EXPECT_NE(all.find(c.message), std::string::npos) << c.fields << "\n" << all;
  }
}

}  // namespace
}  // namespace bw
