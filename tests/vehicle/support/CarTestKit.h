// Helpers for the car tests: a scratch content folder with the shipped templates and the scenes a
// test writes, and a game on it run frame by frame through the real loop and physics.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/app/Game.h"
#include "platform/core/Math.h"
#include "platform/scene/ClassRegistry.h"

namespace bw::test {
class TempDir;
}

namespace bw::cartest {

// The names of a test car's wheel objects: front left, front right, rear left, rear right.
inline constexpr const char* kWheels[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};

// The shipped content folder of the source tree.
std::string ShippedContent();

// A flat ground box 4 km long, its top at y = 0.
Json FlatGround();
// A placed car template, with overrides ("Class.field": value).
Json PlaceCar(const std::string& templateName, const std::string& name, Vec3 position,
              Json set = Json::object(), bool active = true);
// The pedals and the activation component of a level, referring to the eight garage cars.
Json Pedals();

// A game on a scratch content folder holding `scenes` (in build order) and the shipped templates.
class CarGame {
 public:
  explicit CarGame(std::vector<std::pair<std::string, Json>> scenes);
  // A game on an existing content folder (tests/data/vehicle/content).
  struct Folder {
    // Only a string: a braced list of scenes must not convert to a folder.
    template <class S, class = std::enable_if_t<std::is_same_v<std::decay_t<S>, std::string>>>
    explicit Folder(S&& d) : dir(std::forward<S>(d)) {}
    std::string dir;
  };
  explicit CarGame(const Folder& content);
  ~CarGame();
  CarGame(const CarGame&) = delete;
  CarGame& operator=(const CarGame&) = delete;

  // Loads build index `index`; false (and the loader's messages on standard error) on errors.
  bool Start(int index = 0);
  void Frames(int n);
  Game& game() { return *game_; }
  Scene& scene() { return *game_->scene(); }
  SceneObject& Object(const std::string& name);
  template <class T>
  T& Get(const std::string& objectName) {
    T* c = Object(objectName).Find<T>();
    if (!c) throw std::runtime_error(objectName + " has no such component");
    return *c;
  }

 private:
  std::unique_ptr<test::TempDir> scratch_;  // the folder of written scenes, when there are some
  std::string dir_;
  std::unique_ptr<Game> game_;  // gone before its folder
};

// The test data's flat driving ground with the eight garage cars.
CarGame::Folder FlatContent();

// The float speed v (m/s) for which v × factor gives exactly `target` in single precision, as the
// controller computes it.
float ExactSpeed(float target, float factor);

}  // namespace bw::cartest

namespace bw::test {
class TempDir;
}

namespace bw::cartest {

// A car body (the shared template) carrying only the given controller, wired to its four wheels,
// with the tuning in `fields`: no input component calls Move, so a test drives it alone.
Json BareCar(const std::string& name, const std::string& controllerClass, Json fields,
             Vec3 position = {0, 0, 0});

// A scene of the flat ground and the given objects.
Json GroundScene(std::vector<Json> objects);

}  // namespace bw::cartest
