// Builds scenes from their JSON files and places copies of templates (reusable object trees).
//
// A scene file: {"objects": [OBJECT, ...]}. An OBJECT:
//   {"name": "Car", "tag": "Player", "active": false, "position": [x, y, z],
//    "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],
//    "components": [{"class": "RigidBody", "mass": 1200}, ...], "children": [OBJECT, ...]}
// or a template placed with overrides (the template file is content/templates/NAME.json and holds
// one OBJECT, which may itself place another template):
//   {"template": "Bison", "name": "BisonCar", "position": [...], "active": false,
//    "set": {"BisonCarController.m_Topspeed": 160, "WheelFL/WheelCollider.radius": 0.36},
//    "add": {"ModelFL": [{"class": "CarWheels", ...}]},  (components for parts of the tree)
//    "components": [...], "children": [...]}      (added to the placed root)
// A reference is an object's name, or a path of names "BisonCar/WheelFL". Inside a template it
// looks in the template's own tree first ("." is the tree's root), then in the whole scene.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"

namespace bw {

struct LoadError {
  std::string file;
  std::string object;
  std::string component;
  std::string field;
  std::string message;
  std::string ToString() const;
};

// Checks over a whole loaded scene (what a level needs to be playable); registered by the game.
using SceneCheck = std::function<void(const Scene&, std::vector<LoadError>&)>;
std::vector<SceneCheck>& SceneChecks();

class SceneLoader {
 public:
  explicit SceneLoader(std::string contentDir);

  const std::string& contentDir() const { return contentDir_; }
  // Builds the objects of a scene file into `scene`; no hook runs. Returns every problem found;
  // a scene with errors must not start.
  std::vector<LoadError> LoadFile(Scene& scene, const std::string& path);
  // `requireReferences` false checks a template on its own: references that only the scene
  // placing it can set may stay empty.
  std::vector<LoadError> LoadJson(Scene& scene, const Json& json, const std::string& file,
                                  bool requireReferences = true);
  std::string TemplatePath(const std::string& name) const;

 private:
  std::string contentDir_;
};

// Reads a JSON file; on failure fills `error` with the file, line and column.
bool ReadJsonFile(const std::string& path, Json& out, std::string& error);

}  // namespace bw
