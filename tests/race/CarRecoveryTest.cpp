// Putting cars back on the road, on the shipped Level1 in process: a car on its roof, a driven
// car that goes nowhere, the player's key and button; an idle player is left alone.
#include <gtest/gtest.h>

#include <filesystem>

#include "garage/CarSelector.h"
#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"
#include "race/CarRecovery.h"
#include "support/TestGame.h"
#include "track/TrackBuilder.h"

namespace bw::test {
namespace {

namespace fs = std::filesystem;

// Runs the real level frame by frame and checks recovery through its counters and the car's pose,
// so changes to the shipped Level1 can change these results.
class CarRecoveryTest : public ::testing::Test {
 protected:
  // The order matters: the scene must start and run a few frames before its objects are looked up.
  // A failed ASSERT here keeps the test body from running, so the tests can use the pointers
  // without checking them.
  void SetUp() override {
    game_ =
        MakeGame((fs::path(BEASTWAY_TEST_DATA).parent_path().parent_path() / "content").string());
    ASSERT_TRUE(game_->StartScene(1));
    Frames(5);
    car_ = game_->scene()->Find("Bison");
    ASSERT_NE(car_, nullptr);
    recovery_ = car_->Find<CarRecovery>();
    ASSERT_NE(recovery_, nullptr);
    track_ = game_->scene()->FindFirst<TrackBuilder>(true);
    ASSERT_NE(track_, nullptr);
  }
  // One test holds the handbrake down to its end, so the key is let go here for all of them.
  void TearDown() override { game_->SetKey(Key::Space, false); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) game_->RunFrame();
  }
  // Runs up to five frames past the clock's start, counted from the current frame. If that frame
  // has already gone by, the count is negative and nothing runs.
  void UntilTheClockRuns() { Frames(kClockStartFrame + 5 - static_cast<int>(frame())); }
  int64_t frame() const { return game_->time().frame; }

  // The track sample nearest to a point.
  const TrackSample& Nearest(Vec3 p) const {
    // Goes through every sample and keeps the first of equally near ones. The track must have at
    // least one sample, as the result is dereferenced without a check.
    const TrackSample* best = nullptr;
    float bestD = 1e30f;
    for (const TrackSample& s : track_->shape()->samples()) {
      const float d = (s.position - p).Length();
      if (d < bestD) {
        bestD = d;
        best = &s;
      }
    }
    return *best;
  }

  // Upright on the road, facing along it.
  void ExpectOnTheRoad(SceneObject& car) {
    // The offset from the nearest sample is projected on its right vector, so only the distance
    // across the road counts, against half the width. A dot product above 0.95 allows about 18
    // degrees of tilt or of turn away from the road's direction.
    const Vec3 p = car.transform().position();
    const TrackSample& s = Nearest(p);
    EXPECT_GT(car.transform().up().y, 0.95f);
    EXPECT_LT(std::fabs(Dot(p - s.position, s.right)), s.width / 2);
    EXPECT_GT(Dot(car.transform().forward(), s.forward), 0.95f);
  }

  // Both velocities are cleared because moving the transform does not say anything about speed,
  // and a car still rolling would spoil what the test sets up.
  void Place(SceneObject& car, Vec3 position, Quat rotation) {
    car.transform().SetPositionAndRotation(position, rotation);
    RigidBody* body = car.Find<RigidBody>();
    body->SetVelocity({});
    body->SetAngularVelocity({});
  }

  std::unique_ptr<Game> game_;
  // These three point into the scene that game_ runs; the fixture does not own them.
  SceneObject* car_ = nullptr;
  CarRecovery* recovery_ = nullptr;
  TrackBuilder* track_ = nullptr;
};

TEST_F(CarRecoveryTest, APlayerCarOnItsRoofIsPutBackUprightAfterAFade) {
  UntilTheClockRuns();
  const Vec3 start = car_->transform().position();
  // Rolled by 180 degrees and lifted 1.5 m, so that the car comes down on its roof instead of
  // starting inside the road.
  Place(*car_, start + Vec3{0, 1.5f, 0}, Quat::FromEuler({0, 90, 180}));
  SceneObject* fade = game_->scene()->Find("RecoveryFade");
  ASSERT_NE(fade, nullptr);
  // The fade comes and goes within the 150 frames, so it is looked at after each one and
  // remembered.
  bool faded = false;
  for (int i = 0; i < 150; ++i) {
    Frames(1);
    faded = faded || fade->IsActiveSelf();
  }
  EXPECT_TRUE(faded);
  EXPECT_FALSE(fade->IsActiveSelf()) << "the fade is over";
  EXPECT_EQ(recovery_->flips(), 1);
  EXPECT_EQ(recovery_->recoveries(), 1);
  ExpectOnTheRoad(*car_);
  EXPECT_LT((car_->transform().position() - start).Length(), 3.0f) << "where it last was";
  // And it drives on.
  game_->PressWidget("Forward");
  Frames(180);
  EXPECT_GT(car_->Find<RigidBody>()->velocity().Length(), 8.0f);
}

TEST_F(CarRecoveryTest, ACarOverturnedBeforeTheStartIsPutBackOnceTheClockRuns) {
  Place(*car_, car_->transform().position() + Vec3{0, 1.5f, 0}, Quat::FromEuler({0, 0, 180}));
  // Stops ten frames short of the start: by then the overturned car is already counted as a flip,
  // but the recovery has to wait.
  Frames(kClockStartFrame - 10 - static_cast<int>(frame()));
  EXPECT_EQ(recovery_->flips(), 1);
  EXPECT_EQ(recovery_->recoveries(), 0) << "not before the start";
  Frames(60);
  // Still one flip, so the long wait on the roof is not counted again when the car is put back.
  EXPECT_EQ(recovery_->flips(), 1);
  EXPECT_EQ(recovery_->recoveries(), 1);
  ExpectOnTheRoad(*car_);
}

TEST_F(CarRecoveryTest, ADrivenCarThatGoesNowhereIsPutBackOnlyWhileTheClockRuns) {
  // The accelerator and the handbrake together: driven, and it cannot move.
  game_->PressWidget("Forward");
  game_->SetKey(Key::Space, true);
  // These come on top of the frames SetUp ran, and the ten held back keep the car short of the
  // start.
  Frames(kClockStartFrame - 10);
  EXPECT_EQ(recovery_->recoveries(), 0) << "not before the start";
  // The time is counted from the clock's start, not from the first press, as the earlier
  // standstill must not count. The expected wait is 60 * 3.4 = 204 frames, and the 600 frame limit
  // ends the loop if no recovery comes.
  const int64_t from = kClockStartFrame;
  while (recovery_->recoveries() == 0 && frame() < from + 600) Frames(1);
  EXPECT_EQ(recovery_->recoveries(), 1);
  // 3 s without moving 3 m, then the fade to black.
  EXPECT_NEAR(static_cast<double>(frame() - from), 60 * (3 + 0.4), 2);
  EXPECT_EQ(recovery_->flips(), 0);
  ExpectOnTheRoad(*car_);
}

TEST_F(CarRecoveryTest, AnIdlePlayerIsLeftWhereItStands) {
  UntilTheClockRuns();
  const Vec3 start = car_->transform().position();
  // Eight seconds is well over the three that bring back a driven car. What differs is that no
  // pedal is pressed.
  Frames(60 * 8);
  EXPECT_EQ(recovery_->recoveries(), 0);
  EXPECT_LT((car_->transform().position() - start).Length(), 0.05f);
}

TEST_F(CarRecoveryTest, TheKeyAndTheButtonPutThePlayerBackAtTheLastPointItPassedOnTheRoad) {
  UntilTheClockRuns();
  // On the road 300 m on, then pushed far off it: the put-back is at 300 m, not the nearest road.
  Vec3 p;
  Quat q;
  track_->PoseAt(300, 0, p, q);
  Place(*car_, p + Vec3{0, 0.3f, 0}, q);
  // Half a second on the road lets the car settle and lets this point be taken as the last one it
  // passed.
  Frames(30);
  // Taken from where the car really stands and not from the 300 m asked for, since it may have
  // moved a little while settling.
  const TrackSample& passed = Nearest(car_->transform().position());
  track_->PoseAt(330, 0, p, q);
  const TrackSample& beside = Nearest(p);
  // Half the width plus 12 puts the car 12 m beyond the road's edge beside the 330 m mark. The two
  // places are 30 m apart, so the 3 m tolerance below tells them apart clearly.
  Place(*car_, p + beside.right * (beside.width / 2 + 12) + Vec3{0, 0.3f, 0}, q);
  Frames(30);

  Key r = Key::Count;
  ASSERT_TRUE(KeyFromName("r", r)) << "input scripts name the key \"r\"";
  // The key stays down for 60 frames, yet the count must be exactly one: holding it does not put
  // the car back again and again.
  game_->SetKey(r, true);
  Frames(60);
  game_->SetKey(r, false);
  EXPECT_EQ(recovery_->recoveries(), 1);
  ExpectOnTheRoad(*car_);
  EXPECT_NEAR(Nearest(car_->transform().position()).distance, passed.distance, 3.0f);

  game_->ClickWidget("ResetButton");
  Frames(60);
  EXPECT_EQ(recovery_->recoveries(), 2);
  ExpectOnTheRoad(*car_);
}

TEST_F(CarRecoveryTest, AnOpponentOnItsRoofIsPutBackWithoutAFade) {
  UntilTheClockRuns();
  SceneObject* opponent = game_->scene()->Find("Opponent1");
  ASSERT_NE(opponent, nullptr);
  CarRecovery* recovery = opponent->Find<CarRecovery>();
  ASSERT_NE(recovery, nullptr);
  Place(*opponent, opponent->transform().position() + Vec3{0, 1.5f, 0},
        Quat::FromEuler({0, 0, 180}));
  // This is the same fade object the player's recovery uses, so it must stay hidden for the whole
  // time in which the opponent is put back.
  SceneObject* fade = game_->scene()->Find("RecoveryFade");
  bool faded = false;
  for (int i = 0; i < 150; ++i) {
    Frames(1);
    faded = faded || fade->IsActiveSelf();
  }
  EXPECT_FALSE(faded);
  EXPECT_EQ(recovery->flips(), 1);
  EXPECT_EQ(recovery->recoveries(), 1);
  ExpectOnTheRoad(*opponent);
  // Each car counts with its own CarRecovery, so the opponent's flip must leave the player's count
  // at zero.
  EXPECT_EQ(recovery_->recoveries(), 0) << "the player's car was not touched";
}

}  // namespace
}  // namespace bw::test
