// Race scenes that lack what their components need are rejected at load, naming what to add.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/scene/SceneLoader.h"
#include "race/RaceTestSupport.h"

namespace bw {
namespace {

// Wraps the comma-separated object literals in the "objects" array of a scene document, loads that
// into a throwaway scene and returns each load error as text; an empty result means the scene
// loaded without complaint.
std::vector<std::string> LoadErrors(const std::string& objects) {
  Time time;
  Scene scene("Broken", 0, Services{.time = &time});
  SceneLoader loader(racetest::RaceContent());
  std::vector<std::string> out;
  for (const LoadError& e :
       loader.LoadJson(scene, Json::parse(R"({"objects": [)" + objects + "]}"), "Broken.json"))
    out.push_back(e.ToString());
  return out;
}

TEST(RaceSceneChecks, MissingReferencesAndMissingSceneComponentsAreRejected) {
  // Finish leaves out gameWinObject, and NoLabel exists but carries no component, so SecondBox
  // fails on the component's type rather than on an unknown name.
  auto errors = LoadErrors(R"(
      {"name": "Label", "components": [{"class": "Label"}]},
      {"name": "NoLabel"},
      {"name": "Finish", "components": [{"class": "LevelFinish", "MinuteDisplay": "Label",
                                         "SecondDisplay": "Label", "MilliDisplay": "Label"}]},
      {"name": "Clock", "components": [{"class": "TimeController", "MinuteBox": "Label",
                                        "SecondBox": "NoLabel", "Millibox": "Label"}]})");
  // Matches by substring, so an expectation can leave out the start or end of a message.
  auto has = [&](const std::string& part) {
    for (const std::string& e : errors)
      if (e.find(part) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("component 'LevelFinish', field 'gameWinObject': needs a reference"));
  EXPECT_TRUE(has("field 'theAdmanager': the scene has no AdManager: add an object with one"));
  EXPECT_TRUE(has("field 'theScoreManager': the scene has no ScoreManager"));
  EXPECT_TRUE(has("field 'checkPointAudio': the scene has no CheckPointAudio"));
  // Clock is listed after Finish, so finding it must not depend on object order.
  EXPECT_FALSE(has("field 'theTimer'")) << "the scene has its TimeController";
  EXPECT_TRUE(has("field 'SecondBox': object 'NoLabel' has no Label"));
  // One for gameWinObject, three for absent scene components and one for SecondBox; the exact
  // count catches extra errors that the substring checks would miss.
  EXPECT_EQ(errors.size(), 5u);
}

}  // namespace
}  // namespace bw
