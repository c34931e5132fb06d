/*
 * Builds the JSON for test scenes and runs a game on it. Scene builders return plain JSON, which
 * the game's constructor writes into a scratch folder beside links to the shipped assets; a second
 * constructor opens an existing folder instead. A test then starts a scene by index, steps frames
 * and looks objects up by path.
 */
#include "vehicle/support/CarTestKit.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "support/TestGame.h"
#include "vehicle/CarRoster.h"

namespace bw::cartest {

namespace fs = std::filesystem;

std::string ShippedContent() {
  return (fs::path(BEASTWAY_TEST_DATA) / ".." / ".." / "content").lexically_normal().string();
}

Json FlatGround() {
  // Two triangles: ray casts against one huge box are not exact enough for the wheels.
  Json mesh = {{"vertices", {{-200, 0, -300}, {-200, 0, 4100}, {200, 0, 4100}, {200, 0, -300}}},
               {"triangles", {0, 1, 2, 0, 2, 3}}};
  return {{"name", "Ground"},
          {"components", Json::array({{{"class", "MeshShape"}, {"mesh", mesh}}})}};
}

Json PlaceCar(const std::string& templateName, const std::string& name, Vec3 position, Json set,
              bool active) {
  // Anything but an object in `set`, null included, becomes an empty object, so the scene always
  // holds a valid override table.
  return {{"template", templateName},
          {"name", name},
          {"position", {position.x, position.y, position.z}},
          {"active", active},
          {"set", set.is_object() ? std::move(set) : Json::object()}};
}

Json Pedals() {
  auto pedal = [](const char* name, const char* cls) {
    return Json{{"name", name},
                {"components", Json::array({{{"class", "Widget"}}, {{"class", cls}}})}};
  };
  // CarSelect refers to every garage car by the level's object of the car's name.
  Json select = {{"class", "CarSelect"}};
  // Roster rows with an empty field name are skipped; the rest map the field to the car's object
  // name.
  for (const CarRow& car : kCarRoster)
    if (!car.levelField.empty()) select[std::string(car.levelField)] = std::string(car.name);
  return {
      {"name", "Controls"},
      {"children", Json::array({pedal("Forward", "ForwardButton"),
                                pedal("Backward", "BackButton"),
                                {{"name", "CarSelect"}, {"components", Json::array({select})}}})}};
}

CarGame::CarGame(std::vector<std::pair<std::string, Json>> scenes)
    : scratch_(std::make_unique<test::TempDir>()), dir_(scratch_->path()) {
  fs::create_directories(fs::path(dir_) / "scenes");
  // The link targets are made absolute because a relative one would be resolved from the scratch
  // folder, not the working directory.
  for (const char* folder : {"templates", "sounds"})
    fs::create_directory_symlink(fs::absolute(fs::path(ShippedContent()) / folder),
                                 fs::path(dir_) / folder);
  std::vector<std::string> names;
  for (auto& [name, json] : scenes) {
    names.push_back(name);
    // The temporary stream closes at the end of the statement, so each scene is fully on disk
    // before the game is made below.
    std::ofstream(fs::path(dir_) / "scenes" / (name + ".json")) << json.dump(1);
  }
  // Lists the names in the order given, so the first scene passed in is build index 0.
  std::ofstream(fs::path(dir_) / "scenes" / "build.json") << Json(names).dump();
  game_ = test::MakeGame(dir_);
}

CarGame::CarGame(const Folder& content) : dir_(content.dir), game_(test::MakeGame(dir_)) {}

CarGame::Folder FlatContent() {
  return CarGame::Folder(std::string(BEASTWAY_TEST_DATA) + "/vehicle/content");
}

// Defined here, where TempDir is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
CarGame::~CarGame() = default;

bool CarGame::Start(int index) {
  return game_->StartScene(index);
}

void CarGame::Frames(int n) {
  for (int i = 0; i < n; ++i) game_->RunFrame();
}

SceneObject& CarGame::Object(const std::string& path) {
  // "Car/WheelFL": the first name anywhere, then children by name.
  size_t slash = path.find('/');
  SceneObject* o = game_->scene()->Find(path.substr(0, slash));
  while (o && slash != std::string::npos) {
    const size_t next = path.find('/', slash + 1);
    // On the last part `next` is npos, and substr cuts the oversized length at the end of the
    // string. For "Car/WheelFL" the slash is at 3 and the name read is "WheelFL".
    const std::string name = path.substr(slash + 1, next - slash - 1);
    SceneObject* child = nullptr;
    // There is no early exit, so among children of the same name the last one wins.
    for (Transform* t : o->transform().children())
      if (t->object().name() == name) child = &t->object();
    o = child;
    slash = next;
  }
  if (!o) throw std::runtime_error("no object " + path);
  return *o;
}

// Rounding can leave the quotient's product just off the target, so v moves one representable
// float at a time, up when the product is too small and down otherwise. Both directions assume a
// positive target and factor, and 64 steps bound the search when no float hits exactly.
float ExactSpeed(float target, float factor) {
  float v = target / factor;
  for (int i = 0; i < 64 && v * factor != target; ++i)
    v = std::nextafter(v, v * factor < target ? INFINITY : 0.0f);
  return v;
}

}  // namespace bw::cartest

namespace bw::cartest {

Json BareCar(const std::string& name, const std::string& controllerClass, Json fields,
             Vec3 position) {
  Json c = {{"class", controllerClass},
            {"m_WheelColliders", {"WheelFL", "WheelFR", "WheelRL", "WheelRR"}},
            {"m_WheelMeshes", {"ModelFL", "ModelFR", "ModelRL", "ModelRR"}},
            {"m_WheelEffects", {"WheelFL", "WheelFR", "WheelRL", "WheelRR"}}};
  // Copied after the wiring, so a test's field replaces a default of the same key; null `fields`
  // adds nothing.
  for (auto& [k, v] : fields.items()) c[k] = v;
  return {{"template", "CarBody"},
          {"name", name},
          {"position", {position.x, position.y, position.z}},
          {"components", Json::array({c})}};
}

Json GroundScene(std::vector<Json> objects) {
  Json list = Json::array({FlatGround()});
  for (auto& o : objects) list.push_back(std::move(o));
  return {{"objects", list}};
}

}  // namespace bw::cartest
