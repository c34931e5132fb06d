// The end panels and the countdown in the shipped levels, through the real frame loop: the final
// time reads as a race clock does (0:36.7) while the rules' own labels keep their texts unshown,
// the head-up display goes away under an end panel, the countdown's box shows only with its digit,
// and a race is judged (its kept replay, the ghost's gap) by its final time, not by the clock that
// runs on behind the panel.
#include <gtest/gtest.h>

#include "platform/scene/Scene.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/Widgets.h"
#include "race/RaceClock.h"
#include "records/RaceReplays.h"
#include "support/TestGame.h"

namespace bw::test {
namespace {

class EndPanel : public ::testing::Test {
 protected:
  void Start(const char* scene) {
    game_ = MakeGame(BEASTWAY_SOURCE_CONTENT_DIR);
    ASSERT_TRUE(game_->StartScene(game_->sceneList().IndexOf(scene)));
  }
  Scene& scene() { return *game_->scene(); }
  Label& LabelOf(const std::string& name) { return *scene().Find(name)->Find<Label>(); }
  // Drawn on a phone-sized screen: active, and no widget on its way up hidden.
  bool Drawn(const std::string& name) {
    UiLayout layout;
    layout.Build(scene(), 1280, 720);
    const UiItem* item = layout.Find(*scene().Find(name));
    return item && item->drawn;
  }
  // Ends the race as its rules would show it: the final-time labels written, the panel shown.
  void End(const char* panel, const char* minutes, const char* seconds, const char* tenths) {
    const std::string p = panel;
    LabelOf(p + "MinuteText").SetText(minutes);
    LabelOf(p + "SecondText").SetText(seconds);
    LabelOf(p + "MilliText").SetText(tenths);
    scene().Find(p + "Panel")->SetActive(true);
    Frames(*game_, 2);
  }
  std::unique_ptr<Game> game_;
};

TEST_F(EndPanel, ShowsTheFinalTimeAsARaceClockDoes) {
  struct Case {
    const char* scene;
    const char* panel;
    const char* minutes;
    const char* seconds;
    const char* tenths;
    const char* shown;
  } cases[] = {
      {"Level1", "Win", "00.", "36.", "7.44243", "0:36.7"},
      {"Level2", "Lose", "01.", "02.", "0", "1:02.0"},
      {"Level3", "Win", "00.", "09.", "9.999998", "0:09.9"},
      {"Level4", "Lose", "12.", "59.", "4.25", "12:59.4"},
      {"Level6", "Win", "00.", "41.", "0.5", "0:41.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " " + c.panel);
    Start(c.scene);
    Frames(*game_, 2);
    End(c.panel, c.minutes, c.seconds, c.tenths);
    const std::string p = c.panel;
    EXPECT_EQ(LabelOf(p + "PanelFinalTime").text(), c.shown);
    EXPECT_TRUE(Drawn(p + "PanelFinalTime"));
    // The rules' labels keep their texts (the events file has them) but are not shown.
    EXPECT_EQ(LabelOf(p + "MilliText").text(), c.tenths);
    for (const char* part : {"MinuteText", "SecondText", "MilliText"})
      EXPECT_FALSE(Drawn(p + part)) << part;
  }
}

TEST_F(EndPanel, TheHeadUpDisplayGoesAwayUnderIt) {
  for (const char* panel : {"Win", "Lose"}) {
    SCOPED_TRACE(panel);
    Start("Level1");
    Frames(*game_, 220);  // racing
    const char* hud[] = {"MinuteText",   "SecondText",     "MilliText", "SpeedText",
                         "PositionText", "CheckPointText", "Minimap"};
    for (const char* name : hud) EXPECT_TRUE(Drawn(name)) << name;
    End(panel, "00.", "40.", "1");
    for (const char* name : hud) EXPECT_FALSE(Drawn(name)) << name;
    EXPECT_TRUE(Drawn(std::string(panel) + "Panel"));
    EXPECT_TRUE(scene().FindFirst<TimeController>()->lapActive) << "the clock itself runs on";
  }
}

TEST_F(EndPanel, TheCountdownsBoxShowsOnlyWithItsDigit) {
  Start("Level1");
  Frames(*game_, 20);  // before "3"
  EXPECT_FALSE(Drawn("CountPanel"));
  Frames(*game_, 20);
  EXPECT_EQ(LabelOf("CountDownText").text(), "3");
  EXPECT_TRUE(Drawn("CountPanel"));
  EXPECT_TRUE(Drawn("CountDownText"));
}

TEST_F(EndPanel, ARaceIsJudgedByItsFinalTimeNotByTheClockBehindThePanel) {
  for (const char* panel : {"Win", "Lose"}) {
    SCOPED_TRACE(panel);
    Start("Level1");
    Frames(*game_, 220);
    End(panel, "00.", "36.", "9.5");
    // A minute on the panel.
    TimeController& clock = *scene().FindFirst<TimeController>();
    clock.minuteCount = 1;
    clock.SecondCount = 36;
    bool won = false;
    double seconds = 0;
    RaceReplayHooks().judge(scene(), won, seconds);
    EXPECT_EQ(won, std::string(panel) == "Win");
    EXPECT_NEAR(seconds, 36.95, 1e-9);
  }
}

}  // namespace
}  // namespace bw::test
