// The lap race's finish counts only after the lap: on the shipped lap races a car backed over the
// line from the grid wins nothing, and the lap points open the line only when passed in order and
// in the race direction (backing over one takes its pass back).
#include <gtest/gtest.h>

#include <filesystem>

#include "garage/CarSelector.h"
#include "platform/physics/RigidBody.h"
#include "support/TestGame.h"
#include "world/FinishGate.h"

namespace bw::test {
namespace {

namespace fs = std::filesystem;

std::unique_ptr<Game> ShippedLevel(int index) {
  auto game =
      MakeGame((fs::path(BEASTWAY_TEST_DATA).parent_path().parent_path() / "content").string());
  EXPECT_TRUE(game->StartScene(index));
  return game;
}

void Frames(Game& game, int n) {
  for (int i = 0; i < n; ++i) game.RunFrame();
}

TEST(FinishGate, BackingOverTheLineFromTheGridWinsNoLapRace) {
  for (int level : {1, 4}) {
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

// Puts the player's car at rest `along` metres from a lap point in the race direction.
void PutCar(Game& game, const std::string& point, float along) {
  Transform& lap = game.scene()->Find(point)->transform();
  SceneObject* car = game.scene()->Find("Bison");
  car->transform().SetPosition(lap.position() + lap.forward() * along + Vec3{0, 0.5f, 0});
  car->transform().SetRotation(lap.rotation());
  car->Find<RigidBody>()->SetVelocity(Vec3::Zero());
  Frames(game, 3);  // at least one physics step
}

TEST(FinishGate, LapPointsOpenTheLineOnlyPassedInOrderAndForwards) {
  auto game = ShippedLevel(4);  // two lap points
  Frames(*game, 3);
  FinishGate& gate = *game->scene()->FindFirst<FinishGate>();
  SceneObject& finish = *game->scene()->Find("Finish");
  ASSERT_EQ(gate.lapPoints(), 2u);
  EXPECT_FALSE(finish.IsActiveSelf());

  struct Move {
    const char* point;
    float from, to;  // metres along the race direction
    size_t passed;
  };
  const Move moves[] = {
      {"LapPoint2", -4, 4, 0},  // the second point first: not a pass
      {"LapPoint1", 4, -4, 0},  // the first one backwards: not a pass either
      {"LapPoint1", -4, 4, 1},  // forwards: counts
      {"LapPoint2", -4, 4, 2},  // and the second: the lap is driven
      {"LapPoint2", 4, -4, 1},  // backing over it takes the pass back
      {"LapPoint2", -4, 4, 2},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(std::string(m.point) + " " + std::to_string(m.from) + " to " +
                 std::to_string(m.to));
    PutCar(*game, m.point, m.from);
    PutCar(*game, m.point, m.to);
    EXPECT_EQ(gate.passed(), m.passed);
    EXPECT_EQ(finish.IsActiveSelf(), m.passed == 2);
  }
  // The open line still keeps its own rule: the player entering it wins.
  PutCar(*game, "Finish", -4);
  PutCar(*game, "Finish", 2);
  EXPECT_TRUE(game->scene()->Find("WinPanel")->IsActiveSelf());
}

}  // namespace
}  // namespace bw::test
