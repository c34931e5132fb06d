// A finish counts only after the course is driven: on no shipped level does a car backed over the
// line from the grid win, and the lap race's lap points and the timed race's checkpoints open the
// line only when passed in order and in the race direction (backing over one takes its pass back).
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "garage/CarSelector.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "race/FinishGate.h"
#include "race/ScoreManager.h"
#include "support/TestGame.h"

namespace bw::test {
namespace {

namespace fs = std::filesystem;

std::unique_ptr<Game> ShippedLevel(int index) {
  auto game =
      MakeGame((fs::path(BEASTWAY_TEST_DATA).parent_path().parent_path() / "content").string());
  EXPECT_TRUE(game->StartScene(index));
  return game;
}

TEST(FinishGate, BackingOverTheLineFromTheGridWinsNoLevel) {
  for (int level = 1; level <= 6; ++level) {
    SCOPED_TRACE("Level" + std::to_string(level));
    auto game = ShippedLevel(level);
    Frames(*game, 3);  // the car is on and registered with the pedals
    game->PressWidget("Backward");
    Transform& car = game->scene()->Find("Bison")->transform();
    Vec3 grid = car.position();
    Frames(*game, 20 * 60);  // the countdown and well past the line behind the grid
    EXPECT_GT((car.position() - grid).Length(), 40.0f) << "the car did back up over the line";
    EXPECT_FALSE(game->scene()->Find("WinPanel")->IsActiveSelf());
    EXPECT_EQ(game->scene()->FindFirst<FinishGate>()->passed(), 0u);
  }
}

// Where a point lies and which way the race goes through it, taken before the race: a one-shot
// checkpoint is gone once a car has touched it.
struct Pose {
  Vec3 position;
  Quat rotation;
};

// Puts the player's car at rest `along` metres from a point in the race direction.
void PutCar(Game& game, const Pose& at, float along) {
  SceneObject* car = game.scene()->Find("Bison");
  car->transform().SetPosition(at.position + at.rotation * Vec3{0, 0, along} + Vec3{0, 0.5f, 0});
  car->transform().SetRotation(at.rotation);
  car->Find<RigidBody>()->SetVelocity(Vec3::Zero());
  Frames(game, 3);  // at least one physics step
}

struct GatedLevel {
  int level;
  std::vector<const char*> points;  // in race order
};

// The lap race's lap points, and the timed race's checkpoints (which vanish when touched).
TEST(FinishGate, PointsOpenTheLineOnlyPassedInOrderAndForwards) {
  const GatedLevel levels[] = {{4, {"LapPoint1", "LapPoint2"}},
                               {3, {"TimedCheckPoint1", "TimedCheckPoint2", "TimedCheckPoint3"}}};
  for (const GatedLevel& l : levels) {
    SCOPED_TRACE("Level" + std::to_string(l.level));
    auto game = ShippedLevel(l.level);
    Frames(*game, 3);
    FinishGate& gate = *game->scene()->FindFirst<FinishGate>();
    const Collider& volume = *game->scene()->Find("Finish")->Find<BoxShape>();
    std::vector<Pose> points;
    for (const char* name : l.points) {
      const Transform& t = game->scene()->Find(name)->transform();
      points.push_back({t.position(), t.rotation()});
    }
    const Transform& line = game->scene()->Find("Finish")->transform();
    const Pose finish{line.position(), line.rotation()};
    const size_t n = points.size();
    ASSERT_EQ(gate.lapPoints(), n);
    EXPECT_FALSE(volume.enabled());

    struct Move {
      size_t point;
      float from, to;  // metres along the race direction
      size_t passed;
    };
    std::vector<Move> moves = {
        {n - 1, -4, 4, 0},  // the last point first: not a pass
        {0, 4, -4, 0},      // the first one backwards: not a pass either
        {0, -4, 4, 1},      // forwards: counts
    };
    for (size_t i = 1; i < n; ++i) moves.push_back({i, -4, 4, i + 1});  // the course is driven
    moves.push_back({n - 1, 4, -4, n - 1});  // backing over the last takes its pass back
    moves.push_back({n - 1, -4, 4, n});
    for (const Move& m : moves) {
      SCOPED_TRACE(std::string(l.points[m.point]) + " " + std::to_string(m.from) + " to " +
                   std::to_string(m.to));
      PutCar(*game, points[m.point], m.from);
      PutCar(*game, points[m.point], m.to);
      EXPECT_EQ(gate.passed(), m.passed);
      EXPECT_EQ(volume.enabled(), m.passed == n);
    }
    // The open line still keeps its own rule: the player entering it wins.
    PutCar(*game, finish, -4);
    PutCar(*game, finish, 2);
    EXPECT_TRUE(game->scene()->Find("WinPanel")->IsActiveSelf());
  }
}

// The checkpoint race's checkpoints count only in the course's order and direction: driven
// backwards, or out of order, a checkpoint takes nothing (it stays, the count stays), and the line
// wins nothing; driven forwards in order, each counts once and the line wins.
TEST(FinishGate, CheckPointsCountOnlyInOrderAndForwards) {
  for (int level : {2, 5}) {
    SCOPED_TRACE("Level" + std::to_string(level));
    auto game = ShippedLevel(level);
    Frames(*game, 3);
    Scene& scene = *game->scene();
    std::vector<Pose> points;
    std::vector<std::string> names;
    for (int i = 1; scene.Find("CheckPoint" + std::to_string(i)); ++i) {
      names.push_back("CheckPoint" + std::to_string(i));
      const Transform& t = scene.Find(names.back())->transform();
      points.push_back({t.position(), t.rotation()});
    }
    ASSERT_GE(points.size(), 4u);
    const Transform& line = scene.Find("Finish")->transform();
    const Pose finish{line.position(), line.rotation()};
    auto counted = [&] { return scene.FindFirst<ScoreManager>()->CheckPointCounter; };
    // Through a point: metres along the race direction, the middle one inside its volume.
    auto drive = [&](const Pose& at, std::initializer_list<float> path) {
      for (float along : path) PutCar(*game, at, along);
    };
    // The course backwards: every checkpoint from its far side, then the line.
    for (size_t i = points.size(); i-- > 0;) {
      SCOPED_TRACE(names[i] + " backwards");
      drive(points[i], {6, 0, -6});
      EXPECT_EQ(counted(), 0);
      EXPECT_NE(scene.Find(names[i]), nullptr);
    }
    drive(finish, {6, 0, -6});
    drive(finish, {-6, 0, 6});
    EXPECT_FALSE(scene.Find("WinPanel")->IsActiveSelf());
    // Out of order: the second before the first.
    drive(points[1], {-6, 0, 6});
    EXPECT_EQ(counted(), 0);
    // The course forwards, in order.
    for (size_t i = 0; i < points.size(); ++i) {
      SCOPED_TRACE(names[i] + " forwards");
      drive(points[i], {-6, 0, 6});
      EXPECT_EQ(counted(), static_cast<int>(i) + 1);
      EXPECT_EQ(scene.Find(names[i]), nullptr) << "a counted checkpoint goes";
    }
    drive(finish, {-6, 0, 6});
    EXPECT_TRUE(scene.Find("WinPanel")->IsActiveSelf());
  }
}

}  // namespace
}  // namespace bw::test
