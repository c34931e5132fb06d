/*
 * Drives a garage car on the flat test level and turns its motion into handling figures. Each
 * manoeuvre builds its own game, sets the shared garage selection before the start, and lets the
 * car settle for some frames before acting on it. Frames count as time at 60 a second.
 */
#include "vehicle/support/CarManoeuvres.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "garage/CarSelector.h"
#include "platform/physics/RigidBody.h"
#include "vehicle/CarRoster.h"
#include "vehicle/support/CarTestKit.h"

namespace bw::cartest {

namespace {
constexpr float kManoeuvreMph = 2.2369363f;  // miles per hour in a metre a second
constexpr int kTurnFrames = 120;
}  // namespace

FullLockTurn TurnAtFullLock(int32_t garagePosition) {
  FullLockTurn turn;
  CarGame g(FlatContent());
  CarSelector::CarSelectorNumber = garagePosition;
  EXPECT_TRUE(g.Start());
  g.Frames(5);
  SceneObject& car = g.Object(std::string(CarAtGarage(garagePosition)->name));
  RigidBody& body = *car.Find<RigidBody>();
  g.game().PressWidget("Forward");
  // Gives up after 1800 frames, 30 s, so a car too slow for 60 mph fails the check below instead
  // of hanging the test.
  for (int i = 0; i < 60 * 30 && body.velocity().Length() * kManoeuvreMph < 60; ++i) g.Frames(1);
  EXPECT_GE(body.velocity().Length() * kManoeuvreMph, 60);
  g.game().PressWidget(car.transform().position().x < 0 ? "SteerRight" : "SteerLeft");
  float sideways = 0;  // speed times the path's turn, summed frame by frame
  Vec3 lastPath = Flat(body.velocity());
  for (int i = 0; i < kTurnFrames; ++i) {
    g.Frames(1);
    const Vec3 path = Flat(body.velocity());
    // The angle is in degrees, hence the factor. At 30 m/s a turn of 1 degree a frame adds 0.52
    // m/s; 120 such frames give 62.8, over 2 s a mean of 31.4 m/s².
    sideways += path.Length() * AngleBetween(lastPath, path) * kDegToRad;
    lastPath = path;
    turn.tailAngle = std::max(turn.tailAngle, AngleBetween(Flat(car.transform().forward()), path));
  }
  turn.cornering = sideways / (kTurnFrames / 60.0f);
  return turn;
}

float ShovedSideways(int32_t garagePosition) {
  CarGame g(FlatContent());
  CarSelector::CarSelectorNumber = garagePosition;
  EXPECT_TRUE(g.Start());
  g.Frames(90);
  SceneObject& car = g.Object(std::string(CarAtGarage(garagePosition)->name));
  RigidBody& body = *car.Find<RigidBody>();
  const Vec3 start = car.transform().position();
  // Taken once before the push, so force and measurement keep one direction even if the car yaws.
  const Vec3 right = car.transform().right();
  for (int i = 0; i < 30; ++i) {
    body.AddForce(right * 26000.0f);
    g.Frames(1);
  }
  g.Frames(120);
  return std::fabs(Dot(car.transform().position() - start, right));
}

}  // namespace bw::cartest
