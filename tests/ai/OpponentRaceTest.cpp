// Opponents on real tracks: they lap without leaving the road or stalling, and steer around a
// car parked in their lane.
#include <gtest/gtest.h>

#include "ai/CarAI.h"
#include "platform/physics/RigidBody.h"
#include "support/TestGame.h"
#include "track/TrackBuilder.h"

namespace bw {
namespace {

// Where a car is along the track: distance of the nearest centre-line sample and its distance
// from the centre line.
void Locate(const TrackShape& shape, Vec3 p, float& along, float& across) {
  float best = 1e30f;
  for (const TrackSample& s : shape.samples()) {
    Vec3 d = p - s.position;
    d.y = 0;
    if (d.SqrLength() < best) {
      best = d.SqrLength();
      along = s.distance;
      across = Dot(d, s.right);
    }
  }
}

struct Watch {
  SceneObject* car;
  float lastAlong = -1;
  int laps = 0;
  float worstAcross = 0;
  int slowSteps = 0, worstSlow = 0;
};

TEST(OpponentRace, ThreeOpponentsLapThreeTimesOnTheRoadWithoutStalling) {
  auto game = test::MakeGame(test::TestContent("ai"));
  ASSERT_TRUE(game->StartScene(0));
  Scene& s = *game->scene();
  const TrackShape& shape = *s.FindFirst<TrackBuilder>()->shape();
  std::vector<Watch> watches;
  for (const char* name : {"Viper", "Rhino", "Fox"}) watches.push_back({s.Find(name)});
  const int frames = 60 * 150;
  for (int f = 0; f < frames; ++f) {
    game->RunFrame();
    bool allDone = true;
    for (Watch& w : watches) {
      float along = 0, across = 0;
      Locate(shape, w.car->transform().position(), along, across);
      if (w.lastAlong > shape.length() - 60 && along < 60) ++w.laps;
      w.lastAlong = along;
      w.worstAcross = std::max(w.worstAcross, std::fabs(across));
      float speed = w.car->Find<RigidBody>()->velocity().Length();
      w.slowSteps = f > 180 && speed < 1 ? w.slowSteps + 1 : 0;
      w.worstSlow = std::max(w.worstSlow, w.slowSteps);
      allDone = allDone && w.laps >= 3;
    }
    if (allDone) break;
  }
  for (const Watch& w : watches) {
    SCOPED_TRACE(w.car->name());
    EXPECT_GE(w.laps, 3);
    EXPECT_LT(w.worstAcross, 7 + 1);  // the road is 14 m wide, the kerb 1 m
    EXPECT_LE(w.worstSlow, 60);       // never stopped for more than a second
  }
}

TEST(OpponentRace, ABlockedOpponentSteersAroundAParkedCar) {
  auto game = test::MakeGame(test::TestContent("ai"));
  ASSERT_TRUE(game->StartScene(1));
  Scene& s = *game->scene();
  const TrackShape& shape = *s.FindFirst<TrackBuilder>()->shape();
  SceneObject* runner = s.Find("Runner");
  SceneObject* parked = s.Find("Parked");
  game->RunFrame();
  Vec3 parkedAt = parked->transform().position();
  bool avoided = false;
  float along = 0, across = 0;
  for (int f = 0; f < 60 * 30 && along < 140; ++f) {
    game->RunFrame();
    avoided = avoided || runner->Find<CarAI>()->isAvoiding();
    Locate(shape, runner->transform().position(), along, across);
  }
  EXPECT_TRUE(avoided);
  EXPECT_GE(along, 140) << "the opponent never got past the parked car";
  Vec3 moved = parked->transform().position() - parkedAt;
  moved.y = 0;
  EXPECT_LT(moved.Length(), 0.5f) << "the opponent pushed the parked car aside";
}

}  // namespace
}  // namespace bw
