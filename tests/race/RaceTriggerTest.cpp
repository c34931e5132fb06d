// The race formats through the physics world's trigger volumes: the test scenes' cars are bodies
// with box colliders and their gates are trigger boxes across the track at z = 10, 20, ...; a car
// sent down the track at 10 m/s passes them in order.
#include <gtest/gtest.h>

#include "platform/audio/SoundSource.h"
#include "platform/physics/RigidBody.h"
#include "race/RaceTestSupport.h"

namespace bw {
namespace {

using racetest::LinesWith;
using racetest::RaceRun;

struct Drive {
  int64_t from;  // frame in which the cars are sent off
  std::vector<const char*> cars;
};

void RunDrive(RaceRun& run, const Drive& d, int64_t last) {
  run.RunTo(d.from - 1);
  for (const char* car : d.cars) run.Get<RigidBody>(car).SetVelocity({0, 0, 10});
  run.RunTo(last);
}

TEST(RaceTriggers, ThePlayerDrivingThroughEachFormatWinsOnceAtItsFinish) {
  struct Case {
    const char* scene;
    int32_t coins;
    int chimes;
    int32_t counted;
  } cases[] = {
      {"LapRace", 700, 2, 1},         // the lap point and the finish chime
      {"CheckPointRace", 500, 3, 3},  // three checkpoints chime, the finish does not
      {"TimedRace", 300, 1, 2},       // the timed gate chimes, the quiet gate does not
  };
  for (const Case& c : cases) {
    RaceRun run(c.scene);
    // Opponents drive alongside through the same gates, to no effect.
    RunDrive(run, {220, {"PlayerCar", "OpponentCar", "LowerCaseCar"}}, 900);
    EXPECT_TRUE(run.Active("WinPanel")) << c.scene;
    EXPECT_FALSE(run.Active("LosePanel")) << c.scene << ": the limit after a win does nothing";
    EXPECT_EQ(run.game().store().GetInt("SaveCoins"), c.coins) << c.scene;
    EXPECT_EQ(run.Get<SoundSource>("Chime").playCount(), c.chimes) << c.scene;
    EXPECT_EQ(run.Get<ScoreManager>("Bank").CheckPointCounter, c.counted) << c.scene;
    EXPECT_EQ(run.ShowRequests(), 1u) << c.scene;
    EXPECT_EQ(run.ShowingAdLines(), 1u) << c.scene;
    // The win happens in a physics step: the panel, then the ad request, in the same frame.
    std::string events = run.Events();
    auto win = LinesWith(events, {R"("object":"WinPanel","value":true)"});
    ASSERT_EQ(win.size(), 1u) << c.scene;
    const std::string frame = win[0].substr(0, win[0].find(',') + 1);
    EXPECT_EQ(LinesWith(events, {frame, R"("call":"show")"}).size(), 1u) << c.scene;
    EXPECT_LT(events.find(win[0]), events.find(R"("call":"show")")) << c.scene;
  }
}

TEST(RaceTriggers, OneShotGatesAreGoneAfterThePlayerPasses) {
  RaceRun run("CheckPointRace");
  RunDrive(run, {220, {"PlayerCar"}}, 360);  // 2.3 s: past z = 20, short of z = 30
  EXPECT_EQ(run.scene().Find("CheckPoint1"), nullptr);
  EXPECT_EQ(run.scene().Find("CheckPoint2"), nullptr);
  EXPECT_NE(run.scene().Find("CheckPoint3"), nullptr);
  EXPECT_EQ(run.Get<ScoreManager>("Bank").CheckPointCounter, 2);
}

TEST(RaceTriggers, OnlyTheOpponentsDrivingLeavesTheRaceToItsTimeLimit) {
  for (const char* scene : {"LapRace", "CheckPointRace", "TimedRace"}) {
    RaceRun run(scene);
    RunDrive(run, {220, {"OpponentCar", "LowerCaseCar"}}, 600);
    EXPECT_FALSE(run.Active("WinPanel")) << scene;
    EXPECT_TRUE(run.Active("LosePanel")) << scene;
    EXPECT_EQ(run.Get<ScoreManager>("Bank").CheckPointCounter, 0) << scene;
    EXPECT_EQ(run.Get<SoundSource>("Chime").playCount(), 0) << scene;
    EXPECT_EQ(run.ShowRequests(), 1u) << scene;
  }
}

}  // namespace
}  // namespace bw
