// The garage's information panels state each car's stats as its tuning gives them: the top speed
// of its template, and the 0-60 mph time and the grip (sideways acceleration at full lock from
// 60 mph) it really has on flat ground; and the bars under them rank any two cars as their figures
// do.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "levels/LevelRunSupport.h"
#include "vehicle/support/CarManoeuvres.h"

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

// The object of that name anywhere in a scene file's objects, or null.
const json* FindObject(const json& objects, const std::string& name) {
  for (const json& o : objects) {
    if (o.value("name", "") == name) return &o;
    if (o.contains("children"))
      if (const json* found = FindObject(o["children"], name)) return found;
  }
  return nullptr;
}

// The width of a bar's fill in the menu.
double FillWidth(const json& menu, const std::string& name) {
  const json* o = FindObject(menu["objects"], name);
  if (!o) return -1;
  for (auto& c : (*o)["components"])
    if (c["class"] == "Widget") return c["width"].get<double>();
  return -1;
}

TEST(MenuStats, EachInformationPanelShowsItsCarsTuning) {
  struct Car {
    int position;
    const char* templ;
    const char* panel;
  };
  const Car cars[] = {{0, "Bison", "Bison"}, {1, "Moose", "Moose"},    {2, "Heron", "Heron"},
                      {3, "Gecko", "Gecko"}, {4, "Badger", "Badger"},  {5, "Tapir", "Tapir"},
                      {6, "Ibex", "Ibex"},   {7, "DarkStoat", "Stoat"}};
  struct Shown {
    double top, zeroToSixty, grip;  // the figures of the text line
    double topBar, accelerationBar, gripBar;
  };
  std::vector<Shown> shown;
  json menu = json::parse(ReadFile(kMenuStatsContent + "/scenes/Menu.json"));
  for (const Car& car : cars) {
    SCOPED_TRACE(car.templ);
    json t = json::parse(ReadFile(kMenuStatsContent + "/templates/" + car.templ + ".json"));
    json controller;
    for (auto& c : t["components"])
      if (c.contains("m_Topspeed")) controller = c;
    const std::string panel = car.panel;
    std::string text;
    for (auto& o : menu["objects"])
      if (text.empty()) text = LabelText(o, panel + "InfoText");
    int topSpeed = 0;
    float zeroToSixty = 0, grip = 0;
    ASSERT_EQ(std::sscanf(text.c_str(), "Top %d mph  0-60 %f s  Grip %f g", &topSpeed, &zeroToSixty,
                          &grip),
              3)
        << text;
    EXPECT_EQ(topSpeed, controller["m_Topspeed"].get<int>());
    EXPECT_NEAR(grip, cartest::TurnAtFullLock(car.position).cornering / 9.81, 0.06);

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
    EXPECT_NEAR(measured, zeroToSixty, 0.06);
    shown.push_back({double(topSpeed), zeroToSixty, grip, FillWidth(menu, panel + "TopFill"),
                     FillWidth(menu, panel + "AccelerationFill"),
                     FillWidth(menu, panel + "GripFill")});
  }
  // Any two cars: the one with the better figure has the longer bar, equal figures equal bars
  // (a quicker 0-60 is the better one).
  for (size_t a = 0; a < shown.size(); ++a)
    for (size_t b = 0; b < shown.size(); ++b) {
      SCOPED_TRACE(testing::Message() << cars[a].templ << " against " << cars[b].templ);
      const Shown& x = shown[a];
      const Shown& y = shown[b];
      const struct {
        double better, worse, barX, barY;
      } pairs[] = {{x.top, y.top, x.topBar, y.topBar},
                   {y.zeroToSixty, x.zeroToSixty, x.accelerationBar, y.accelerationBar},
                   {x.grip, y.grip, x.gripBar, y.gripBar}};
      for (const auto& p : pairs) {
        ASSERT_GT(p.barX, 0);
        if (p.better > p.worse) {
          EXPECT_GT(p.barX, p.barY);
        } else if (p.better == p.worse) {
          EXPECT_EQ(p.barX, p.barY);
        }
      }
    }
}

}  // namespace
}  // namespace bw::test
