// Level unlocking and scene navigation on a small content folder (Menu with five level buttons,
// then Level1 to Level3): the level-select lock, the next level raising "levelAt" only upwards,
// restart, loading by name through the build list, and the last level with no next one.
#include <optional>

#include "GarageHarness.h"
#include "garage/LevelLock.h"
#include "garage/Levels.h"

namespace bw::test {
namespace {

constexpr int kLevel2 = 2;

bool Interactable(GarageRun& run, int level) {
  return run.Object("Level" + std::to_string(level) + "Button").Find<Button>()->interactable();
}

TEST(LevelLock, DisablesTheButtonsBeyondTheUnlockedLevelAndTouchesNoOther) {
  struct Case {
    std::optional<int32_t> levelAt;
    std::vector<bool> interactable;  // levels 1 to 5; the scene disables level 2 itself
  } cases[] = {
      {std::nullopt, {true, false, false, false, false}},
      {3, {true, false, true, false, false}},
      {5, {true, false, true, true, true}},
      {99, {true, false, true, true, true}},
      // A hand-edited save never locks the first level.
      {0, {true, false, false, false, false}},
      {-3, {true, false, false, false, false}},
      {INT32_MIN, {true, false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levelAt ? std::to_string(*c.levelAt) : "absent");
    std::vector<Seed> seed;
    if (c.levelAt) seed.push_back({"levelAt", *c.levelAt});
    GarageRun run(seed, kNavigationContent);
    run.Frames(2);
    for (int level = 1; level <= 5; ++level)
      EXPECT_EQ(Interactable(run, level), c.interactable[level - 1]) << "level " << level;
    EXPECT_EQ(run.store().HasKey("levelAt"), c.levelAt.has_value());  // reading writes nothing
  }
}

TEST(Levels, NextLevelLoadsTheFollowingSceneAndRaisesLevelAtOnlyUpwards) {
  struct Case {
    std::optional<int32_t> levelAt;
    int32_t after;
  } cases[] = {{std::nullopt, 3}, {5, 5}, {2, 3}, {3, 3}, {-4, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levelAt ? std::to_string(*c.levelAt) : "absent");
    std::vector<Seed> seed;
    if (c.levelAt) seed.push_back({"levelAt", *c.levelAt});
    GarageRun run(seed, kNavigationContent, kLevel2);
    run.Frame();
    EXPECT_EQ(run.First<Levels>().LoadNextScene, 3);  // the scene's 42 is recomputed
    run.game().time().timeScale = 0.25f;
    run.Frame([](Game& g) { g.ClickWidget("NextLevelButton"); });
    EXPECT_EQ(run.scene().name(), "Level3");
    EXPECT_EQ(run.store().GetInt("levelAt", -100), c.after);
    EXPECT_EQ(run.game().time().timeScale, 1.0f);  // every scene starts at normal speed
  }
}

TEST(Levels, NextLevelInTheLastSceneOfTheListLoadsNothingAndSaysSo) {
  GarageRun run({{"levelAt", 2}}, kNavigationContent, 3);
  run.Frame();
  testing::internal::CaptureStderr();
  run.Frame([](Game& g) { g.ClickWidget("NextLevelButton"); });
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("last scene of the build list"), std::string::npos) << said;
  EXPECT_TRUE(run.game().healthy());
  EXPECT_EQ(run.scene().name(), "Level3");
  EXPECT_EQ(run.store().GetInt("levelAt"), 2);
  run.Frame();
  EXPECT_EQ(run.scene().name(), "Level3");
}

TEST(Levels, RestartReloadsTheActiveSceneLeavingLevelAtAndStartsItAtNormalSpeed) {
  GarageRun run({{"levelAt", 1}}, kNavigationContent, kLevel2);
  run.Frame();
  run.game().time().timeScale = 0;
  run.Object("NextLevelButton").SetActive(false);  // marks this copy of the scene
  run.Frame([](Game& g) { g.ClickWidget("WinRestartButton"); });
  EXPECT_EQ(run.scene().name(), "Level2");
  EXPECT_EQ(run.scene().buildIndex(), kLevel2);
  EXPECT_TRUE(run.Active("NextLevelButton"));  // a fresh copy
  EXPECT_EQ(run.store().GetInt("levelAt"), 1);
  EXPECT_EQ(run.game().time().timeScale, 1.0f);  // a paused scene restarts unfrozen
}

TEST(Levels, LoadingByNameGoesThroughTheBuildListAtTimeScaleOne) {
  GarageRun run({{"levelAt", 1}}, kNavigationContent, kLevel2);
  run.Frame();
  Levels& nav = run.First<Levels>();
  run.game().time().timeScale = 0;
  for (const char* bad : {"Level9", "../scenes/Level1", "scenes/Menu.json", "", "menu"}) {
    SCOPED_TRACE(bad);
    testing::internal::CaptureStderr();
    nav.theButton(bad);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("not in the build list"), std::string::npos) << said;
    EXPECT_EQ(run.game().time().timeScale, 0.0f);
  }
  run.Frame();
  EXPECT_EQ(run.scene().name(), "Level2");

  run.Frame([](Game& g) { g.ClickWidget("WinMenuButton"); });
  EXPECT_EQ(run.scene().name(), "Menu");
  EXPECT_EQ(run.game().time().timeScale, 1.0f);
  EXPECT_EQ(run.store().GetInt("levelAt"), 1);  // loading by name unlocks nothing

  run.Frame([](Game& g) { g.ClickWidget("Level1Button"); });
  EXPECT_EQ(run.scene().name(), "Level1");
  EXPECT_EQ(run.store().GetInt("levelAt"), 1);
}

}  // namespace
}  // namespace bw::test
