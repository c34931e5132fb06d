// The garage's information panels state each car's stats as its tuning gives them: the top speed
// and grip assist of its template, and the 0-60 mph time it really takes on flat ground.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "levels/LevelRunSupport.h"

namespace bw::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string kMenuStatsContent =
    (fs::path(BEASTWAY_TEST_DATA).parent_path().parent_path() / "content").string();

// The label text of an object anywhere in a scene file.
std::string LabelText(const json& o, const std::string& name) {
  if (o.value("name", "") == name)
    for (auto& c : o["components"])
      if (c["class"] == "Label") return c["text"];
  if (o.contains("children"))
    for (auto& child : o["children"])
      if (std::string t = LabelText(child, name); !t.empty()) return t;
  return "";
}

TEST(MenuStats, EachInformationPanelShowsItsCarsTuning) {
  struct Car {
    int position;
    const char* templ;
    const char* infoText;
  };
  const Car cars[] = {{0, "Bison", "BisonInfoText"},   {1, "Moose", "MooseInfoText"},
                      {2, "Heron", "HeronInfoText"},   {3, "Gecko", "GeckoInfoText"},
                      {4, "Badger", "BadgerInfoText"}, {5, "Tapir", "TapirInfoText"},
                      {6, "Ibex", "IbexInfoText"},     {7, "DarkStoat", "StoatInfoText"}};
  json menu = json::parse(ReadFile(kMenuStatsContent + "/scenes/Menu.json"));
  for (const Car& car : cars) {
    json t = json::parse(ReadFile(kMenuStatsContent + "/templates/" + car.templ + ".json"));
    json controller;
    for (auto& c : t["components"])
      if (c.contains("m_Topspeed")) controller = c;
    std::string text;
    for (auto& o : menu["objects"])
      if (text.empty()) text = LabelText(o, car.infoText);
    int topSpeed = 0, grip = 0;
    float zeroToSixty = 0;
    ASSERT_EQ(std::sscanf(text.c_str(), "Top %d mph  0-60 %f s  Grip %d%%", &topSpeed, &zeroToSixty,
                          &grip),
              3)
        << car.templ << ": " << text;
    EXPECT_EQ(topSpeed, controller["m_Topspeed"].get<int>()) << car.templ;
    EXPECT_EQ(grip, std::lround(controller["m_SteerHelper"].get<double>() * 100)) << car.templ;

    // Full throttle from frame 10 on the flat test ground, until the speed label reads 60.
    TempDir dir;
    std::ofstream(dir.File("go.json")) << R"([{"frame": 10, "press": "Forward"}])";
    RunEvents run;
    run.exitStatus = RunBinary(
        "--headless --seconds 20 --car " + std::to_string(car.position) + " --input " +
            dir.File("go.json") + " --events " + dir.File("e.jsonl"),
        &run.output, "BEASTWAY_CONTENT=" + std::string(BEASTWAY_TEST_DATA) + "/vehicle/content");
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    double measured = -1;
    for (const std::string& line : Lines(ReadFile(dir.File("e.jsonl")))) {
      json e = json::parse(line);
      if (e["type"] == "text" && e["object"] == "CarSpeedText" &&
          std::stoi(e["value"].get<std::string>()) >= 60) {
        measured = (e["frame"].get<int>() - 10) / 60.0;
        break;
      }
    }
    EXPECT_NEAR(measured, zeroToSixty, 0.3) << car.templ;
  }
}

}  // namespace
}  // namespace bw::test
