/*
 * Feeds raw bytes to the scene loader, input script parser, font atlas and replay parser. Results
 * and error texts are dropped, so a rejected input just ends the call. Each call builds its own
 * objects; only the bold font is kept between calls.
 */
#include "fuzz/FuzzTargets.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/app/InputScript.h"
#include "platform/app/ReplayFile.h"
#include "platform/render/FontAtlas.h"
#include "platform/scene/JsonText.h"
#include "platform/scene/SceneLoader.h"

namespace bw::fuzz {

void LoadSceneText(const uint8_t* data, size_t size) {
  Json json;
  std::string error;
  if (!ParseJsonText({reinterpret_cast<const char*>(data), size}, json, error)) return;
  // Declared before the scene, so the pointer in services stays valid until the scene is
  // destroyed.
  Time time;
  Services services;
  services.time = &time;
  services.checkingContent = true;
  Scene scene("Fuzz", 1, services);
  SceneLoader loader(BEASTWAY_SOURCE_CONTENT_DIR);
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

void LoadFont(const uint8_t* data, size_t size) {
  // Read on the first call only; later inputs reuse the bytes.
  static const std::vector<unsigned char> bold = [] {
    std::ifstream in(std::string(BEASTWAY_SOURCE_CONTENT_DIR) + "/fonts/DejaVuSans-Bold.ttf",
                     std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
  }();
  FontAtlas atlas;
  std::string error;
  atlas.LoadBytes(std::vector<unsigned char>(data, data + size), bold, error);
}

void ParseReplay(const uint8_t* data, size_t size) {
  Replay replay;
  std::string error;
  if (size > Replay::kMaxBytes ||
      !ParseReplayText({reinterpret_cast<const char*>(data), size}, replay, error))
    return;
  // The lookups a player and a ghost make, at the ends and past them.
  for (int64_t frame : {int64_t{0}, replay.frames / 2, replay.frames - 1, replay.frames}) {
    // With 10 frames the loop asks for 0, 5, 9 and 10, the last being one past the end. The
    // volatile keeps the results from being optimised away.
    volatile double delta = replay.DeltaAt(frame);
    volatile double seconds = replay.SecondsBefore(frame);
    (void)delta;
    (void)seconds;
  }
  ReplayPose pose;
  for (double seconds : {0.0, replay.raceSeconds, 1e30}) replay.PoseAt(seconds, pose);
  // The text is discarded; this runs the writer on whatever values the parser accepted.
  WriteReplayText(replay);
}

}  // namespace bw::fuzz
