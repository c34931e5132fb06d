// `--validate` on a copy of the shipped content with Level1 broken in one way at a time: each
// missing piece a level needs to be playable is named.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "support/TestGame.h"

namespace bw::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string ShippedContent() {
  return (fs::path(BEASTWAY_TEST_DATA).parent_path().parent_path() / "content").string();
}

// Removes the object named `name` from the top level of a scene or from a placement's children.
bool RemoveObject(json& objects, const std::string& name) {
  for (auto it = objects.begin(); it != objects.end(); ++it) {
    if (it->value("name", "") == name) {
      objects.erase(it);
      return true;
    }
    if (it->contains("children") && RemoveObject((*it)["children"], name)) return true;
  }
  return false;
}

TEST(LevelCheck, ValidateNamesWhatABrokenLevelLacks) {
  struct Case {
    const char* label;
    std::function<void(json&)> breakIt;
    const char* message;
  };
  const Case cases[] = {
      {"no cars", [](json& l) { RemoveObject(l["objects"], "LevelCars"); },
       "level 'Level1' has no CarSelect with the eight garage cars"},
      {"an active car",
       [](json& l) {
         // The cars' template in place, its Bison left active.
         json cars = json::parse(ReadFile(ShippedContent() + "/templates/LevelCars.json"));
         cars["children"][0]["active"] = true;
         for (auto& o : l["objects"])
           if (o.value("name", "") == "LevelCars") o = cars;
       },
       "the garage car 'Bison' starts active"},
      {"no race",
       [](json& l) {
         RemoveObject(l["objects"], "Finish"), RemoveObject(l["objects"], "RaceRules");
       },
       "has no race format"},
      {"half a race", [](json& l) { RemoveObject(l["objects"], "RaceRules"); },
       "has half of a lap race (LevelFinish, LevelManager)"},
      {"no lose panel", [](json& l) { RemoveObject(l["objects"], "LevelShell"); },
       "has no LosePanel"},
  };
  const std::string shipped = ShippedContent();
  ASSERT_TRUE(fs::exists(shipped + "/scenes/Level1.json")) << shipped;
  for (const Case& c : cases) {
    TempDir dir;
    fs::copy(shipped, dir.path(), fs::copy_options::recursive);
    json level = json::parse(ReadFile(dir.path() + "/scenes/Level1.json"));
    c.breakIt(level);
    std::ofstream(dir.path() + "/scenes/Level1.json") << level.dump(1);
    std::string output;
    EXPECT_EQ(RunBinary("--validate " + dir.path(), &output), 1) << c.label;
    EXPECT_NE(output.find(c.message), std::string::npos) << c.label << "\n" << output;
  }
}

TEST(LevelCheck, TheShippedContentPasses) {
  std::string output;
  EXPECT_EQ(RunBinary("--validate", &output), 0) << output;
  EXPECT_NE(output.find("no problems"), std::string::npos) << output;
}

}  // namespace
}  // namespace bw::test
