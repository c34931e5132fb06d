/*
 * Feeds raw bytes to the scene loader and the input script parser; bytes that are not JSON stop
 * before a scene is built.
 */
#include "fuzz/FuzzTargets.h"

#include <string>

#include "platform/app/InputScript.h"
#include "platform/scene/JsonText.h"
#include "platform/scene/SceneLoader.h"

namespace bw::fuzz {

void LoadSceneText(const uint8_t* data, size_t size) {
  Json json;
  std::string error;
  if (!ParseJsonText({reinterpret_cast<const char*>(data), size}, json, error)) return;
  Time time;
  Services services;
  services.time = &time;
  services.checkingContent = true;
  // The scene is declared after the time and services it uses, so it is destroyed before them.
  Scene scene("Fuzz", 1, services);
  SceneLoader loader(BEASTWAY_SOURCE_CONTENT_DIR);
  // Anything else becomes the only element of an "objects" array.
  if (json.is_object() && json.contains("objects"))
    loader.LoadJson(scene, json, "fuzz.json");
  else
    loader.LoadJson(scene, Json{{"objects", Json::array({std::move(json)})}}, "fuzz.json", false);
}

void ParseInputScript(const uint8_t* data, size_t size) {
  InputScript script;
  std::string error;
  script.Parse({reinterpret_cast<const char*>(data), size}, "fuzz.json", error);
}

}  // namespace bw::fuzz
