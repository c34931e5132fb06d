// The Bison's upgrade panel on the shipped Menu: exclusive picks, and an `Upgrade` that changes
// nothing at all.
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "GarageHarness.h"
#include "garage/BisonUI.h"
#include "support/TestGame.h"
#include "vehicle/CarController.h"

namespace bw::test {
namespace {

// One shape for both the panel's flags and the highlights on screen, in the order top speed,
// acceleration, nitro, so a single expected value checks both.
struct Picked {
  bool topSpeed, acc, nitro;
  bool operator==(const Picked&) const = default;
};

Picked Flags(const BisonUI& ui) {
  return {ui.TopSpeed, ui.Acc, ui.Nitro};
}
Picked Highlights(GarageRun& run) {
  return {run.Active("TopSpeedSelect"), run.Active("AccSelect"), run.Active("NitroSelect")};
}

TEST(BisonUI, EachPickShowsOnlyItsHighlightAndSetsOnlyItsFlag) {
  GarageRun run;
  run.Frame();
  BisonUI& ui = run.First<BisonUI>();
  EXPECT_EQ(Flags(ui), (Picked{false, false, false}));
  EXPECT_EQ(Highlights(run), (Picked{false, false, false}));
  struct Step {
    const char* button;
    Picked expected;
  } steps[] = {{"UpgradeTopSpeed", {true, false, false}},
               {"UpgradeNitro", {false, false, true}},
               {"UpgradeNitro", {false, false, true}},
               {"UpgradeAcceleration", {false, true, false}},
               {"UpgradeTopSpeed", {true, false, false}}};
  // Nitro is picked twice in a row to show that a repeated pick stays on and does not toggle.
  // Going back to top speed at the end shows that an earlier pick can be made again.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.button);
    run.Frame([&](Game& g) { g.ClickWidget(s.button); });
    EXPECT_EQ(Flags(ui), s.expected);
    EXPECT_EQ(Highlights(run), s.expected);
  }
  EXPECT_EQ(ui.bisonCar(), nullptr);  // the menu shows models, it has no controller
}

// Runs once with an active car and once with an inactive one. The panel should hold the controller
// in the first case and null in the second.
TEST(BisonUI, FindsTheFirstActiveBisonControllerWhenItsSceneStarts) {
  GarageRun run;  // for the engine services and the shipped car templates
  for (bool active : {true, false}) {
    SCOPED_TRACE(active);
    Scene scene("Upgrade", -1, run.game().services());
    // The one inactive Pick object serves as all three highlights, since this test checks the
    // controller and not what is shown.
    Json json = {{"objects",
                  {{{"template", "Bison"}, {"name", "BisonCar"}, {"active", active}},
                   {{"name", "Pick"}, {"active", false}},
                   {{"name", "Panel"},
                    {"components",
                     {{{"class", "BisonUI"},
                       {"TopSpeedSelect", "Pick"},
                       {"AccSelect", "Pick"},
                       {"NitroSelect", "Pick"}}}}}}}};
    std::vector<LoadError> errors = run.game().loader().LoadJson(scene, json, "upgrade test");
    for (const LoadError& e : errors) ADD_FAILURE() << e.ToString();
    // This scene is stepped by hand: create hooks first, then the frame count, then the pending
    // starts. The panel's controller is checked only after the starts have run.
    scene.RunCreateHooks();
    ++run.game().time().frame;
    scene.StartPending();
    BisonUI* ui = scene.FindFirst<BisonUI>();
    ASSERT_NE(ui, nullptr);
    // Looked up through the scene by object name, which also finds the inactive car, so its values
    // can be compared in both passes.
    BisonCarController* car = scene.Find("BisonCar")->Find<BisonCarController>();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(ui->bisonCar(), active ? car : nullptr);
    float topSpeed = car->m_Topspeed, torque = car->m_FullTorqueOverAllWheels;
    ui->BisonTopSpeed();
    // In the inactive pass the panel has no controller, so this call also covers Upgrade with a
    // null car.
    ui->Upgrade();
    EXPECT_EQ(car->m_Topspeed, topSpeed);
    EXPECT_EQ(car->m_FullTorqueOverAllWheels, torque);
  }
}

TEST(BisonUI, UpgradeChangesNothingWithOrWithoutAPick) {
  TempDir dir;
  // The directory is declared outside the block below, so the event file outlives the run that
  // writes it.
  std::string path = dir.File("events.jsonl");
  {
    GarageRun run({{"SaveCoins", 4000}});
    // Set after the run is made, because a new game starts the balance at zero.
    ScoreManager::Coins = 4000;
    ASSERT_TRUE(run.game().events().Open(path));
    // Uses up frames 1 and 2, so the first click falls in frame 3. Adding a frame here would shift
    // the numbers searched for below.
    run.Frames(2);
    run.Frame([](Game& g) { g.ClickWidget("UpgradeButton"); });  // frame 3: nothing picked
    run.Frame([](Game& g) { g.ClickWidget("UpgradeNitro"); });   // frame 4
    run.Frame([](Game& g) { g.ClickWidget("UpgradeButton"); });  // frame 5
    run.Frame();
    EXPECT_EQ(ScoreManager::Coins, 4000);
    EXPECT_TRUE(run.First<BisonUI>().Nitro);
  }
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  // Only the nitro pick (frame 4) shows in the events: no store, text or flag change otherwise.
  EXPECT_EQ(all.str().find("\"frame\":3,"), std::string::npos) << all.str();
  EXPECT_EQ(all.str().find("\"frame\":5,"), std::string::npos) << all.str();
  // The time is four frames at 60 a second: 4 / 60 = 0.0667 to four places.
  EXPECT_NE(
      all.str().find("{\"frame\":4,\"time\":0.0667,\"type\":\"active\",\"object\":\"NitroSelect\","
                     "\"value\":true}"),
      std::string::npos)
      << all.str();
}

}  // namespace
}  // namespace bw::test
