// An input script acts as a player's fingers on the shipped game: a named widget takes a press
// only where a finger could press it (a widget inactive, not clickable or covered takes nothing,
// and the end lists it), and a tap at a screen pixel goes through the same pointer routing as a
// finger, held between its down and up. With a locked car shown the Race button is off.
#include <gtest/gtest.h>

#include "garage/CarSelector.h"
#include "platform/app/InputScript.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/Widgets.h"
#include "support/TestGame.h"
#include "vehicle/DriveInput.h"

namespace bw::test {
namespace {

class FingerScript : public ::testing::Test {
 protected:
  void Start(const char* scene) {
    game_ = MakeGame(BEASTWAY_SOURCE_CONTENT_DIR);
    ASSERT_TRUE(game_->StartScene(game_->sceneList().IndexOf(scene)));
  }
  // Runs a script as fingers for `frames` frames.
  void Play(const std::string& text, int frames) {
    std::string error;
    ASSERT_TRUE(script_.Parse(text, "s.json", error)) << error;
    script_.SetFingers(true);
    game_->services().activeObserver = &script_;
    Frames(*game_, frames, [&](Game& g) { script_.Apply(g); });
  }
  // "[X, Y]" of a widget's middle on a 1280x720 screen.
  std::string MiddleOf(const char* name) {
    UiLayout layout;
    layout.Build(*game_->scene(), 1280, 720);
    const UiRect& r = layout.Find(*game_->scene()->Find(name))->rect;
    return "[" + std::to_string(r.x + r.width / 2) + ", " + std::to_string(r.y + r.height / 2) +
           "]";
  }
  bool Active(const char* name) { return game_->scene()->Find(name)->IsActive(); }
  std::unique_ptr<Game> game_;
  InputScript script_;
};

TEST_F(FingerScript, ALockedCarCannotBeRacedByName) {
  Start("Menu");
  Play(R"([{"frame": 2, "click": "NextCar"}, {"frame": 4, "click": "LevelsButton"},
           {"frame": 6, "click": "Level1Button"}])",
       10);
  EXPECT_EQ(CarSelector::CarSelectorNumber, 1) << "the Moose, locked, is shown";
  EXPECT_FALSE(game_->scene()->Find("LevelsButton")->Find<Button>()->interactable());
  EXPECT_FALSE(Active("LevelsPanel"));
  EXPECT_EQ(game_->scene()->name(), "Menu");
  EXPECT_EQ(script_.Missed(),
            "s.json: 2 events reached nothing, as a finger would not: 'LevelsButton' (event 2, "
            "frame 4: it is not clickable now); 'Level1Button' (event 3, frame 6: it is not "
            "active)");
}

TEST_F(FingerScript, TheRaceButtonComesBackWithAnUnlockedCar) {
  Start("Menu");
  Play(R"([{"frame": 2, "click": "NextCar"}, {"frame": 4, "click": "PrevCar"},
           {"frame": 6, "click": "LevelsButton"}])",
       8);
  EXPECT_TRUE(game_->scene()->Find("LevelsButton")->Find<Button>()->interactable());
  EXPECT_TRUE(Active("LevelsPanel"));
  EXPECT_EQ(script_.Missed(), "");
}

TEST_F(FingerScript, AWidgetUnderAnOpenPanelTakesNothing) {
  Start("Menu");
  Play(R"([{"frame": 2, "click": "LevelsButton"}, {"frame": 4, "click": "NextCar"}])", 6);
  ASSERT_TRUE(Active("LevelsPanel"));
  EXPECT_EQ(CarSelector::CarSelectorNumber, 0);
  EXPECT_NE(script_.Missed().find("'NextCar' (event 2, frame 4: it is covered by "),
            std::string::npos)
      << script_.Missed();
}

TEST_F(FingerScript, ATapPressesWhatIsThereAndAHeldOneHolds) {
  Start("Menu");
  Frames(*game_, 1);
  Play(R"([{"frame": 3, "tap": )" + MiddleOf("NextCar") + R"(},
           {"frame": 5, "tap": [640, 40]}])",
       7);
  EXPECT_EQ(CarSelector::CarSelectorNumber, 1) << "the tap on the next button paged";
  EXPECT_EQ(script_.Missed(),
            "s.json: 1 event reached nothing, as a finger would not: tap at 640, 40 (event 2, "
            "frame 5: nothing a finger can press there)");

  CarSelector::CarSelectorNumber = 0;
  Start("Level1");
  Frames(*game_, 3);  // the car is on and registered with the pedals
  const std::string pedal = MiddleOf("Forward");
  script_ = InputScript();
  Play(R"([{"frame": 5, "tap": )" + pedal + R"(, "down": true},
           {"frame": 9, "tap": )" +
           pedal + R"(, "down": false}])",
       3);
  DriveInput* input = game_->scene()->FindFirst<DriveInput>();
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->pedalState(), 1) << "held between its down and its up";
  Frames(*game_, 3, [&](Game& g) { script_.Apply(g); });
  EXPECT_EQ(input->pedalState(), 0);
  EXPECT_EQ(script_.Missed(), "");
}

}  // namespace
}  // namespace bw::test
