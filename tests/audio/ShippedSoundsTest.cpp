// The shipped content names only clips that exist, and every car carries the engine sound that
// reads its own controller.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/audio/WavFile.h"
#include "vehicle/CarRoster.h"

namespace bw {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Walks the JSON files of the shipped scenes and templates and checks them against the sound files
// and the car roster. ContentFiles lists the files and CollectClips gathers clip names into one
// set, so the first test reads a WAV once however often it is named. The second test works on the
// templates alone and matches component class names with roster rows.
const fs::path kShippedContent = BEASTWAY_SOURCE_CONTENT_DIR;

std::vector<fs::path> ContentFiles() {
  std::vector<fs::path> files;
  // The iterator does not descend, so a JSON file in a subfolder of either directory is not looked
  // at.
  for (const char* dir : {"scenes", "templates"})
    for (auto& e : fs::directory_iterator(kShippedContent / dir))
      if (e.path().extension() == ".json") files.push_back(e.path());
  return files;
}

// Every "clip" or "...Clip" field anywhere in the file.
void CollectClips(const Json& j, std::set<std::string>& clips) {
  if (j.is_object()) {
    for (auto& [key, value] : j.items()) {
      // The length test keeps a key that is just "Clip" out, while "engineClip" counts.
      bool clipField = key == "clip" || (key.size() > 4 && key.ends_with("Clip"));
      if (clipField && value.is_string() && !value.get<std::string>().empty())
        clips.insert(value.get<std::string>());
      CollectClips(value, clips);
    }
  } else if (j.is_array()) {
    for (auto& v : j) CollectClips(v, clips);
  }
}

TEST(ShippedSounds, EveryClipTheContentNamesIsAPlayableFile) {
  std::set<std::string> clips;
  for (const fs::path& file : ContentFiles()) CollectClips(Json::parse(std::ifstream(file)), clips);
  // Guards against a collector that finds nothing, since the loop below would pass on an empty
  // set.
  EXPECT_TRUE(clips.count("skid"));
  for (const std::string& clip : clips) {
    PcmSound pcm;
    std::string error;
    EXPECT_TRUE(ReadWav((kShippedContent / "sounds" / (clip + ".wav")).string(), pcm, error))
        << error;
    // A real sound, not a stub: the shortest, the buttons' click, lasts 45 ms.
    EXPECT_GT(pcm.seconds(), 0.03) << clip;
  }
}

TEST(ShippedSounds, EachCarTemplateSoundsWithItsOwnController) {
  int cars = 0;
  for (auto& e : fs::directory_iterator(kShippedContent / "templates")) {
    Json t = Json::parse(std::ifstream(e.path()));
    std::set<std::string> classes;
    for (auto& c : t.value("components", Json::array())) classes.insert(c.value("class", ""));
    for (const CarRow& car : kCarRoster) {
      const std::string controller(car.controller), audio(car.sound);
      if (!classes.count(controller)) continue;
      ++cars;
      EXPECT_TRUE(classes.count(audio))
          << e.path().filename() << " has a " << controller << " but no " << audio;
    }
  }
  // Templates without a roster controller are skipped above, so this catches a run in which too
  // few matched.
  EXPECT_GE(cars, static_cast<int>(kGarageCount));
}

}  // namespace
}  // namespace bw
