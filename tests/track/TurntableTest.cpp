/*
 * Runs a turntable for 60 frames at 30 degrees per second and expects 30 degrees of yaw, then sets
 * the time scale to 0 and expects further frames to add none.
 */
#include <gtest/gtest.h>

#include "support/TestGame.h"
#include "track/Turntable.h"

namespace bw {
namespace {

TEST(Turntable, TurnsInScaledTimeAndStandsStillWhenPaused) {
  auto game = test::MakeGame(test::TestContent("core"));
  ASSERT_TRUE(game->StartScene(game->sceneList().IndexOf("Empty")));
  SceneObject& garage = game->scene()->CreateObject("Garage");
  garage.Add<Turntable>().degreesPerSecond = 30;
  for (int f = 0; f < 60; ++f) game->RunFrame();  // one second
  EXPECT_NEAR(garage.transform().eulerAngles().y, 30, 1e-2);
  game->time().timeScale = 0;
  float before = garage.transform().eulerAngles().y;
  for (int f = 0; f < 30; ++f) game->RunFrame();
  EXPECT_FLOAT_EQ(garage.transform().eulerAngles().y, before);
}

}  // namespace
}  // namespace bw
