// What the head-up display and the garage's plate say, in the shipped levels through the real frame
// loop: each count names what it counts and its total, the goal is told during the countdown, the
// race position reads as an ordinal of the field, driving backwards warns, the timed race's time
// left turns amber then red, a locked car's plate says how many coins are still missing, and each
// level's card shows its best time or, while locked, what unlocks it.
#include <gtest/gtest.h>

#include "garage/CarSelector.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Widgets.h"
#include "race/ScoreManager.h"
#include "screens/GameSettings.h"
#include "support/TestGame.h"

namespace bw::test {
namespace {

class HudReadouts : public ::testing::Test {
 protected:
  void Start(const char* scene) {
    CarSelector::CarSelectorNumber = 0;
    game_ = MakeGame(BEASTWAY_SOURCE_CONTENT_DIR);
    ASSERT_TRUE(game_->StartScene(game_->sceneList().IndexOf(scene)));
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) game_->RunFrame();
  }
  Label& LabelOf(const char* name) { return *game_->scene()->Find(name)->Find<Label>(); }
  std::string Shown(const char* name) {
    Label& l = LabelOf(name);
    return l.prefix + l.text() + l.suffix;
  }
  std::unique_ptr<Game> game_;
};

TEST_F(HudReadouts, EachLevelNamesItsCountsAndGoal) {
  struct Case {
    const char* scene;
    const char* count;
    const char* goal;
  };
  const Case cases[] = {
      {"Level1", "Lap point 0/1", "Finish the lap within 1:00"},
      {"Level2", "Checkpoint 0/4", "Pass 4 checkpoints and finish within 1:02"},
      {"Level3", "Checkpoint 0/3", "Reach the finish within 35 s: +6 s a checkpoint"},
      {"Level6", "Checkpoint 0/5", "Reach the finish within 42 s: +7 s a checkpoint"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    Start(c.scene);
    Run(100);  // counting down
    EXPECT_EQ(Shown("CheckPointText"), c.count);
    EXPECT_EQ(Shown("GoalText"), c.goal);
    EXPECT_EQ(LabelOf("GoalText").alpha, 1.0f);
    EXPECT_EQ(Shown("SpeedText"), " 0 mph");
    const int field = c.scene == std::string("Level6") ? 8 : 4;
    EXPECT_EQ(Shown("PositionText"), "1st / " + std::to_string(field)) << "the grid is behind";
    Run(120);  // the clock has started
    EXPECT_EQ(LabelOf("GoalText").alpha, 0.0f) << "the goal goes at the start";
  }
}

TEST_F(HudReadouts, DrivingBackwardsWarnsTheWrongWay) {
  Start("Level1");
  Run(215);
  EXPECT_EQ(LabelOf("WrongWayText").alpha, 0.0f);
  game_->PressWidget("Backward");
  bool warned = false;
  for (int i = 0; i < 240 && !warned; ++i) {
    Run(1);
    warned = LabelOf("WrongWayText").alpha > 0;
  }
  EXPECT_TRUE(warned);
}

TEST_F(HudReadouts, TheTimeLeftTurnsAmberThenRed) {
  // Nobody drives: the count runs down from 35 s to the loss.
  Start("Level3");
  Vec3 colors[3];
  int seen = 0;
  Label& left = LabelOf("TimeLeftText");
  for (int frame = 0; frame < 2300 && seen < 3; ++frame) {
    Run(1);
    if (seen == 0 || !(left.color == colors[seen - 1])) colors[seen++] = left.color;
  }
  ASSERT_EQ(seen, 3) << "white, amber, red";
  EXPECT_EQ(colors[0], (Vec3{1, 1, 1}));
  EXPECT_GT(colors[1].y, colors[2].y) << "amber before red";
  EXPECT_LT(colors[2].y, 0.3f);
}

TEST_F(HudReadouts, ALockedCarsPlateSaysWhatIsMissing) {
  struct Case {
    int32_t coins;
    const char* text;
  };
  const Case cases[] = {{0, "Need 2,500 more coins"},
                        {1499, "Need 1,001 more coins"},
                        {2000, "Need 500 more coins"},
                        {2500, "You can buy it"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coins);
    ScoreManager::Coins = c.coins;
    Start("Menu");
    game_->store().SetInt("SaveCoins", c.coins);
    game_->store().SetInt("TheCarSelectorNumberSave", 1);  // the garage opens on the Moose
    Run(2);
    EXPECT_EQ(Shown("MooseMissingText"), c.text);
  }
  ScoreManager::Coins = 0;
}

TEST_F(HudReadouts, LevelCardsShowTheBestTimeOrWhatUnlocksThem) {
  Start("Menu");
  game_->store().SetInt("levelAt", 2);
  game_->store().SetInt("BestTimeLevel1", 369);  // Level2 has none: a save from before
  Run(1);
  game_->ClickWidget("LevelsButton");
  Run(2);
  struct Case {
    const char* best;
    const char* lock;
    const char* text;
    float lockAlpha;
  };
  const Case cases[] = {{"Level1BestText", "Level1Lock", "Normal - Best 0:36.9", 0},
                        {"Level2BestText", "Level2Lock", "Normal - Best: none yet", 0},
                        {"Level3BestText", "Level3Lock", "Win Level 2 to unlock", 1},
                        {"Level6BestText", "Level6Lock", "Win Level 5 to unlock", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.best);
    EXPECT_EQ(Shown(c.best), c.text);
    EXPECT_EQ(game_->scene()->Find(c.lock)->Find<Icon>()->alpha, c.lockAlpha);
  }
}

// The stored difficulty shows on the open cards, and a change in the settings shows at once.
TEST_F(HudReadouts, LevelCardsSayHowHardTheOpponentsRace) {
  Start("Menu");
  game_->store().SetInt("SettingDifficulty", 2);
  ASSERT_TRUE(game_->StartScene(game_->sceneList().IndexOf("Menu")));  // the settings load it
  Run(1);
  game_->ClickWidget("LevelsButton");
  Run(2);
  EXPECT_EQ(Shown("Level1BestText"), "Hard - Best: none yet");
  game_->scene()->FindFirst<GameSettings>(true)->Difficulty();  // Hard comes round to Easy
  Run(1);
  EXPECT_EQ(Shown("Level1BestText"), "Easy - Best: none yet");
  EXPECT_EQ(game_->store().GetInt("SettingDifficulty", -1), 0);
}

}  // namespace
}  // namespace bw::test
