// The input components: pedal state and axes into Move, the speed labels, the Bison's nitro.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "controls/CarUserControl.h"
#include "controls/GameUI.h"
#include "garage/CarSelector.h"
#include "platform/physics/Collider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/ui/Widgets.h"
#include "vehicle/support/CarTestKit.h"

namespace bw {
namespace {

using cartest::CarGame;
using cartest::GroundScene;
using cartest::PlaceCar;

// Presses go in through the game as a player's would, and the results are read from the car. The
// pedal state changes with the event itself; accelerator and brake reach the car in the frames
// after it.
TEST(DriveInput, PedalStateAndAxesReachMove) {
  CarGame g(cartest::FlatContent());
  // Set before Start(), because the level picks its car from this static number while starting.
  CarSelector::CarSelectorNumber = 2;  // the Heron
  ASSERT_TRUE(g.Start());
  g.Frames(3);
  auto& car = g.Get<HeronCarController>("Heron");
  auto& input = g.Get<HeronCarUserController>("Heron");
  EXPECT_EQ(input.car(), &car);

  struct Row {
    void (Game::*event)(std::string_view);
    const char* widget;
    int32_t state;
    float accel, brake;
  };
  // The rows build on each other and must stay in order: Backward is pressed while Forward is
  // still held, and the last press wins. Releasing it gives 0, not 1, so Forward has to be pressed
  // again to drive on.
  const Row rows[] = {{&Game::PressWidget, "Forward", 1, 1, 0},
                      {&Game::PressWidget, "Backward", -1, 0, 1},
                      // The brake released while the accelerator stays down: the car coasts.
                      {&Game::ReleaseWidget, "Backward", 0, 0, 0},
                      {&Game::PressWidget, "Forward", 1, 1, 0},
                      {&Game::ReleaseWidget, "Forward", 0, 0, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.widget << " -> " << r.state);
    (g.game().*r.event)(r.widget);
    EXPECT_EQ(input.pedalState(), r.state);
    g.Frames(2);
    EXPECT_EQ(car.AccelInput(), r.accel);
    EXPECT_EQ(car.BrakeInput(), r.brake);
  }

  // Steering from the on-screen buttons and the keys; the handbrake from space.
  g.game().PressWidget("SteerLeft");
  // The button reaches full lock, 32 degrees, within two frames, while the key below needs time to
  // ease in.
  g.Frames(2);
  EXPECT_FLOAT_EQ(car.CurrentSteerAngle(), -32);
  g.game().ReleaseWidget("SteerLeft");
  g.game().SetKey(Key::Right, true);
  g.Frames(66);  // the keys ease in
  EXPECT_FLOAT_EQ(car.CurrentSteerAngle(), 32);
  g.game().SetKey(Key::Right, false);
  g.game().SetKey(Key::Space, true);
  g.Frames(2);
  // The handbrake shows as the largest float on a rear wheel's brake torque.
  EXPECT_EQ(g.Get<WheelCollider>("Heron/WheelRL").brakeTorque(), kMaxFloat);
  g.game().SetKey(Key::Space, false);
  // Keys press and release the pedals too.
  g.game().SetKey(Key::Up, true);
  EXPECT_EQ(input.pedalState(), 1);
  g.game().SetKey(Key::Up, false);
  g.game().SetKey(Key::Down, true);
  EXPECT_EQ(input.pedalState(), -1);
  g.game().SetKey(Key::Down, false);
  EXPECT_EQ(input.pedalState(), 0);
}

TEST(DriveInput, SpeedLabelsShowTheNearestWholeNumberHalvesToEven) {
  // Time stands still, so no physics step rewrites the speed the test sets.
  CarGame g({{"Test", GroundScene({PlaceCar("Heron", "Heron", {0, 0.1f, 0}),
                                   PlaceCar("Bison", "Bison", {6, 0.1f, 0}),
                                   PlaceCar("Gecko", "Gecko", {12, 0.1f, 0})})}});
  ASSERT_TRUE(g.Start());
  g.game().time().timeScale = 0;
  g.Frames(1);
  struct Row {
    float speed;
    const char* text;
  };
  // Ties go to the even neighbour: 12.5 gives 12 but 13.5 gives 14, and 99.5 and 100.5 both give
  // 100. A value rounding to zero from below shows no minus sign, and the text begins with a
  // space.
  const Row rows[] = {{12.5f, " 12"},   {13.5f, " 14"}, {0.4f, " 0"},  {99.5f, " 100"},
                      {100.5f, " 100"}, {0, " 0"},      {-0.5f, " 0"}, {-1.5f, " -2"}};
  auto& heron = g.Get<HeronCarController>("Heron");
  auto& bison = g.Get<BisonCarController>("Bison");
  auto& gecko = g.Get<GeckoCarController>("Gecko");
  for (const Row& r : rows) {
    SCOPED_TRACE(r.speed);
    heron.speed = bison.speed = gecko.speed = r.speed;
    g.Frames(1);
    EXPECT_EQ(g.Get<Label>("Heron/CarSpeedText").text(), r.text);
    EXPECT_EQ(g.Get<Label>("Bison/CarSpeedText").text(), r.text);  // through GameUI
    EXPECT_EQ(g.Get<Label>("Gecko/CarSpeedText").text(), r.text);
  }
  g.game().time().timeScale = 1;
}

// A Bison with two trigger boxes far ahead of it, one tagged Nitro and one nitro. Tests report an
// entry by calling the controller directly, so the car never has to drive there.
class Nitro : public ::testing::Test {
 protected:
  // The set argument overrides component fields of the placed car, keyed as Class.field. Must run
  // before the other helpers, which use the pointers filled in here.
  void Load(Json set = Json::object()) {
    Json nitro = {{"name", "Pickup"},
                  {"tag", "Nitro"},
                  {"position", {0, 1, 50}},
                  {"components", {{{"class", "BoxShape"}, {"isTrigger", true}}}}};
    Json other = {{"name", "Other"},
                  {"tag", "nitro"},
                  {"position", {0, 1, 60}},
                  {"components", {{{"class", "BoxShape"}, {"isTrigger", true}}}}};
    game_ = std::make_unique<CarGame>(std::vector<std::pair<std::string, Json>>{
        {"Test", GroundScene({PlaceCar("Bison", "Bison", {0, 0.1f, 0}, set), nitro, other})}});
    ASSERT_TRUE(game_->Start());
    input_ = &game_->Get<BisonCarUserController>("Bison");
    car_ = &game_->Get<BisonCarController>("Bison");
  }
  void Enter(const char* object) { input_->OnVolumeEntered(game_->Get<BoxShape>(object)); }
  // Speed and torque are checked together, so a state with just one of them changed is neither
  // Boosted nor Normal.
  bool Boosted() const {
    return car_->m_Topspeed == 160 && car_->m_FullTorqueOverAllWheels == 2300;
  }
  bool Normal() const { return car_->m_Topspeed == 150 && car_->m_FullTorqueOverAllWheels == 1300; }
  // Frames until the boost ends, at most `limit`.
  int FramesOfBoost(int limit) {
    // The frame in which the boost ends is counted too, and is not checked for boosted values.
    // Returns -1 when the boost outlasts the limit.
    for (int n = 1; n <= limit; ++n) {
      game_->Frames(1);
      if (!input_->timerCount) return n;
      EXPECT_TRUE(Boosted()) << "frame " << n;
    }
    return -1;
  }
  std::unique_ptr<CarGame> game_;
  BisonCarUserController* input_ = nullptr;
  BisonCarController* car_ = nullptr;
};

TEST_F(Nitro, TheFirstFrameSetsTheNormalValuesWhateverTheSceneGave) {
  Load({{"BisonCarController.m_Topspeed", 170},
        {"BisonCarController.m_FullTorqueOverAllWheels", 900}});
  // Start() alone leaves the scene's value in place; it takes the first frame to replace it.
  EXPECT_EQ(car_->m_Topspeed, 170);
  game_->Frames(1);
  EXPECT_TRUE(Normal());
  EXPECT_EQ(input_->TimeToCount, 5);
  EXPECT_FALSE(input_->timerCount);
}

TEST_F(Nitro, ABoostLastsFiveSecondsOfScaledTimeAndASecondPickupDoesNotLengthenIt) {
  Load();
  game_->Frames(1);
  Enter("Other");  // the tag is compared exactly
  EXPECT_FALSE(input_->timerCount);
  Enter("Pickup");
  EXPECT_TRUE(input_->timerCount);
  EXPECT_TRUE(Normal());  // nothing changes until the next frame
  const int first = FramesOfBoost(400);
  // Five seconds at 60 frames a second are 300 frames; one more is allowed for rounding in the
  // summed time steps.
  EXPECT_GE(first, 300);
  EXPECT_LE(first, 301);
  EXPECT_TRUE(Normal());
  EXPECT_EQ(input_->TimeToCount, 5);

  Enter("Pickup");
  game_->Frames(150);
  Enter("Pickup");
  // The second pickup comes halfway. Had it restarted the count, the sum would be near 450 instead
  // of 300.
  EXPECT_EQ(FramesOfBoost(400) + 150, first);

  // Half speed: twice as many frames.
  game_->game().time().timeScale = 0.5f;
  Enter("Pickup");
  // At half speed a frame takes 1/120 s off the count, so 5 s need about 600 frames.
  const int half = FramesOfBoost(700);
  EXPECT_GE(half, 599);
  EXPECT_LE(half, 601);
  game_->game().time().timeScale = 1;
}

TEST_F(Nitro, TimeStandingStillHoldsTheBoost) {
  Load();
  game_->Frames(1);
  Enter("Pickup");
  game_->Frames(60);
  // About 4 s remain after 60 frames. The comparison below is exact, since a frame of zero length
  // must subtract nothing at all.
  const float left = input_->TimeToCount;
  game_->game().time().timeScale = 0;
  game_->Frames(1000);
  EXPECT_TRUE(input_->timerCount);
  EXPECT_TRUE(Boosted());
  EXPECT_EQ(input_->TimeToCount, left);
  game_->game().time().timeScale = 1;
}

TEST_F(Nitro, ASceneTimeToCountKeepsTheControllersValuesUntilTheFirstBoostEnds) {
  // With TimeToCount given, the first frame does not put in the normal values, so the 170 is still
  // there ten frames later.
  Load({{"BisonCarUserController.TimeToCount", 2}, {"BisonCarController.m_Topspeed", 170}});
  game_->Frames(10);
  EXPECT_EQ(car_->m_Topspeed, 170);
  Enter("Pickup");
  const int frames = FramesOfBoost(400);
  EXPECT_GE(frames, 120);  // the scene's 2 s, not 5
  EXPECT_LE(frames, 121);
  // The end of the boost writes the fixed normal values: top speed drops to 150 and does not
  // return to the scene's 170.
  EXPECT_TRUE(Normal());
}

}  // namespace
}  // namespace bw
