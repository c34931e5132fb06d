// What the head-up display and the garage's plate say, in the shipped levels through the real frame
// loop: each count names what it counts and its total, the goal is told during the countdown, the
// race position reads as an ordinal of the field, driving backwards warns, the timed race's time
// left turns amber then red and flashes a badge in its last seconds, the HUD reads in the chosen
// language, a locked car's plate says how many coins are still missing, and each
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

TEST_F(HudReadouts, TheLastFiveSecondsAlsoFlashABadgeThatSaysSo) {
  // Nobody drives: the badge comes with the red, says the seconds left, flashes, and is gone
  // once the race is lost.
  Start("Level3");
  Label& left = LabelOf("TimeLeftText");
  Label& badge = LabelOf("TimeWarningText");
  const Image* backing = game_->scene()->Find("TimeWarningText")->Find<Image>();
  std::vector<std::string> said;
  int shown = 0, hidden = 0;
  for (int frame = 0; frame < 2400; ++frame) {
    Run(1);
    const bool red = left.color.y < 0.3f && !left.text().empty();
    if (!red) {
      EXPECT_EQ(badge.alpha, 0) << "only in the last seconds, frame " << frame;
      EXPECT_EQ(backing->borderAlpha, 0) << "no empty outline either, frame " << frame;
      continue;
    }
    if (said.empty() || said.back() != badge.text()) said.push_back(badge.text());
    (badge.alpha > 0 ? shown : hidden) += 1;
    EXPECT_EQ(backing->alpha > 0, badge.alpha > 0) << "the backing flashes with its text";
  }
  EXPECT_EQ(said,
            (std::vector<std::string>{"5 s left", "4 s left", "3 s left", "2 s left", "1 s left"}));
  EXPECT_GT(shown, 60);
  EXPECT_GT(hidden, 30) << "it flashes";
  EXPECT_TRUE(game_->scene()->Find("LosePanel")->IsActive());
  EXPECT_EQ(badge.alpha, 0) << "gone with the race";
}

TEST_F(HudReadouts, TheHudReadsInTheChosenLanguageWhileTheRulesKeepTheirTexts) {
  Start("Level3");
  Run(100);
  // As the settings' Language button leaves it.
  Messages& messages = game_->messages();
  messages.SetCurrent(messages.Match("ru"));
  std::string shown;
  auto show = [&](const char* name) {
    ComposeLabel(LabelOf(name), &messages, -1, LabelOf(name).text(), shown);
    return shown;
  };
  EXPECT_EQ(show("CheckPointText"), "Чекпойнт 0/3");
  EXPECT_EQ(show("PositionText"), "1-й / 4");
  EXPECT_EQ(show("GoalText"), "Доберитесь до финиша за 35 с: +6 с за чекпойнт");
  EXPECT_EQ(show("SpeedText"), " 0 миль/ч");
  EXPECT_EQ(LabelOf("CheckPointText").text(), " 0") << "what the events file records";
  EXPECT_EQ(LabelOf("GoalText").text(), "Reach the finish within 35 s: +6 s a checkpoint");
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
