// The world pieces of a shipped level, in process: the pause panel stops and restarts time, the
// chase camera follows the chosen car, and the autopilot drives only through the pedals.
#include <gtest/gtest.h>

#include <filesystem>

#include "ai/Autopilot.h"
#include "garage/CarSelector.h"
#include "platform/physics/RigidBody.h"
#include "race/RaceClock.h"
#include "screens/PauseMenu.h"
#include "support/TestGame.h"

namespace bw::test {
namespace {

namespace fs = std::filesystem;

std::unique_ptr<Game> Level1() {
  auto game =
      MakeGame((fs::path(BEASTWAY_TEST_DATA).parent_path().parent_path() / "content").string());
  game->time().timeScale = 1;
  EXPECT_TRUE(game->StartScene(1));
  return game;
}

TEST(LevelWorld, PauseStopsTimeResumeRunsItAndRestartStartsTheLevelAtNormalSpeed) {
  auto game = Level1();
  Frames(*game, 5);
  SceneObject* panel = game->scene()->Find("PausePanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->IsActiveSelf());
  game->ClickWidget("PauseButton");
  EXPECT_EQ(game->time().timeScale, 0.0f);
  EXPECT_TRUE(panel->IsActiveSelf());
  Frames(*game, 300);  // the countdown does not move while paused
  EXPECT_FALSE(game->scene()->Find("CountDownText")->IsActiveSelf());
  game->ClickWidget("ResumeButton");
  EXPECT_EQ(game->time().timeScale, 1.0f);
  EXPECT_FALSE(panel->IsActiveSelf());

  game->ClickWidget("PauseButton");
  Frames(*game, 1);
  game->ClickWidget("PauseRestartButton");
  Frames(*game, 1);
  EXPECT_EQ(game->scene()->name(), "Level1");
  EXPECT_EQ(game->time().timeScale, 1.0f);
  EXPECT_FALSE(game->scene()->Find("PausePanel")->IsActiveSelf());

  game->ClickWidget("PauseButton");
  Frames(*game, 1);
  game->ClickWidget("PauseMenuButton");
  Frames(*game, 1);
  EXPECT_EQ(game->scene()->name(), "Menu");
  EXPECT_EQ(game->time().timeScale, 1.0f);
}

TEST(LevelWorld, PausingIsNotOfferedOnceTheRaceHasEndedAndNoSceneStartsFrozen) {
  auto game = Level1();
  Frames(*game, 5);
  game->scene()->FindFirst<TimeController>()->minuteCount = 1;  // the limit: the race is lost
  Frames(*game, 2);
  ASSERT_TRUE(game->scene()->Find("LosePanel")->IsActiveSelf());
  EXPECT_FALSE(game->scene()->Find("PauseButton")->IsActiveSelf());
  game->ClickWidget("PauseButton");
  game->SetKey(Key::Escape, true);
  game->scene()->FindFirst<PauseMenu>()->PauseButton();  // a press in the frame the race ended
  EXPECT_EQ(game->time().timeScale, 1.0f);
  EXPECT_FALSE(game->scene()->Find("PausePanel")->IsActiveSelf());
  game->SetKey(Key::Escape, false);

  // Whatever stopped time in one scene, the next one starts at normal speed.
  for (const char* button : {"LoseRestartButton", "LoseMenuButton"}) {
    SCOPED_TRACE(button);
    game->time().timeScale = 0;
    game->ClickWidget(button);
    Frames(*game, 1);
    EXPECT_EQ(game->time().timeScale, 1.0f);
    if (game->scene()->name() == "Level1") {
      game->scene()->FindFirst<TimeController>()->minuteCount = 1;
      Frames(*game, 2);
    }
  }
  EXPECT_EQ(game->scene()->name(), "Menu");
}

TEST(LevelWorld, TheChaseCameraSitsBehindAndAboveTheChosenCar) {
  auto game = Level1();
  Autopilot pilot;
  Frames(*game, 600, [&pilot](Game& g) { pilot.Apply(g.scene(), g); });
  Transform& car = game->scene()->Find("Bison")->transform();
  Transform& camera = game->scene()->Find("MainCamera")->transform();
  Vec3 back = camera.position() - car.position();
  EXPECT_LT(Dot(back, car.forward()), -3.0f);  // behind
  EXPECT_GT(back.y, 1.5f);                     // above
  EXPECT_LT(back.Length(), 15.0f);             // close, at speed too
  Vec3 look = car.position() - camera.position();
  EXPECT_GT(Dot(camera.forward(), look * (1.0f / look.Length())), 0.9f);  // looking at it
}

TEST(LevelWorld, TheAutopilotDrivesThroughThePedalsOnly) {
  // With the pedals gone from the screen, its presses reach nothing: the car stays put, steering
  // or not.
  auto game = Level1();
  game->scene()->Find("DriveControls")->SetActive(false);
  Autopilot pilot;
  Frames(*game, 400, [&pilot](Game& g) { pilot.Apply(g.scene(), g); });
  auto* body = game->scene()->Find("Bison")->Find<RigidBody>();
  EXPECT_LT(body->velocity().Length(), 0.5f);
  EXPECT_EQ(pilot.pedal(), 1);  // it did ask for the accelerator
  game.reset();                 // the pedals are class-wide: one level at a time

  auto driven = Level1();
  Autopilot pilot2;
  Frames(*driven, 400, [&pilot2](Game& g) { pilot2.Apply(g.scene(), g); });
  EXPECT_GT(driven->scene()->Find("Bison")->Find<RigidBody>()->velocity().Length(), 8.0f);
}

}  // namespace
}  // namespace bw::test
