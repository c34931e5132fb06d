// The car controller's move step on a real car body and wheels, one step at a time: drive and
// brake torques, the speed cap, the gearbox, the steering assist and the traction control.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "vehicle/CarController.h"
#include "vehicle/support/CarTestKit.h"

namespace bw {
namespace {

using cartest::BareCar;
using cartest::CarGame;
using cartest::GroundScene;

using cartest::kWheels;

// A car whose controller only the test moves, on flat ground, after one frame of set-up.
class BareCarTest : public ::testing::Test {
 protected:
  template <class C = CarController>
  C& Load(Json fields, const char* cls = "CarController") {
    game_ = std::make_unique<CarGame>(std::vector<std::pair<std::string, Json>>{
        {"Test", GroundScene({BareCar("TestCar", cls, fields)})}});
    EXPECT_TRUE(game_->Start());
    game_->Frames(1);
    for (size_t i = 0; i < 4; ++i) wheels_[i] = &game_->Get<WheelCollider>(kWheels[i]);
    body_ = &game_->Get<RigidBody>("TestCar");
    car_ = &game_->Object("TestCar");
    car_->transform().SetRotation(Quat::Identity());  // forward exactly +z
    return game_->Get<C>("TestCar");
  }

  // A velocity of `mph` at `degrees` from the car's heading, at the edges as the controller
  // measures them: exactly 5 mph, and the first angle the float measure puts at 50° or above
  // (50° itself falls between two of its values).
  static Vec3 Velocity(float mph, float degrees) {
    const Vec3 forward = Vec3::Forward();
    const float s = mph / kMetresPerSecondToMph;
    Vec3 v{s * std::sin((degrees - 1e-3f) * kDegToRad), 0, s * std::cos(degrees * kDegToRad)};
    for (int i = 0; i < 100000 && AngleBetween(forward, v) < degrees; ++i)
      v.x = std::nextafter(v.x, 1e9f);
    for (int i = 0; i < 4096 && v.Length() * kMetresPerSecondToMph != mph; ++i) {
      const float k = v.Length() * kMetresPerSecondToMph < mph ? 1e9f : 0.0f;
      v.z = std::nextafter(v.z, k);
    }
    EXPECT_GE(AngleBetween(forward, v), degrees);
    EXPECT_LT(AngleBetween(forward, v), degrees + 1e-4f);
    EXPECT_EQ(v.Length() * kMetresPerSecondToMph, mph);
    return v;
  }

  void SetSentinels() {
    for (size_t i = 0; i < 4; ++i) {
      wheels_[i]->SetMotorTorque(111.0f + static_cast<float>(i));
      wheels_[i]->SetBrakeTorque(222.0f + static_cast<float>(i));
    }
  }

  std::unique_ptr<CarGame> game_;
  std::array<WheelCollider*, 4> wheels_{};
  RigidBody* body_ = nullptr;
  SceneObject* car_ = nullptr;
};

TEST_F(BareCarTest, ApplyDriveByDriveTypeSpeedHeadingAndPedal) {
  struct DriveRow {
    const char* type;
    std::array<bool, 4> driven;
    float share;
  };
  const DriveRow drives[] = {{"FrontWheelDrive", {true, true, false, false}, 0.5f},
                             {"RearWheelDrive", {false, false, true, true}, 0.5f},
                             {"FourWheelDrive", {true, true, true, true}, 0.25f}};
  for (const DriveRow& d : drives) {
    CarController& car = Load({{"m_CarDriveType", d.type},
                               {"m_FullTorqueOverAllWheels", 1000},
                               {"m_ReverseTorque", 300},
                               {"m_BrakeTorque", 2000},
                               {"m_SlipLimit", 0.3}});
    for (float mph : {4.9f, 5.0f, 5.1f})
      for (float degrees : {49.0f, 50.0f})
        for (int pedal : {1, 0, -1}) {
          SCOPED_TRACE(testing::Message()
                       << d.type << " " << mph << " mph " << degrees << " deg pedal " << pedal);
          SetSentinels();
          const Vec3 v = Velocity(mph, degrees);
          body_->SetVelocity(v);
          car.Move(0, static_cast<float>(pedal), static_cast<float>(pedal), 0);
          ASSERT_EQ(body_->velocity(), v);

          const bool forward = mph > 5 && degrees < 50;
          const bool reversing = !forward && pedal < 0;
          for (size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(kWheels[i]);
            // Every torque comes from this step: nothing of the sentinels stays.
            float motor = d.driven[i] ? 1000 * d.share * std::max(pedal, 0) : 0.0f;
            if (reversing) motor = -300;
            float brake = 0;
            if (forward) brake = 2000.0f * static_cast<float>(std::max(-pedal, 0));
            EXPECT_FLOAT_EQ(wheels_[i]->motorTorque(), motor);
            EXPECT_FLOAT_EQ(wheels_[i]->brakeTorque(), brake);
          }
        }

    // Released after reversing, the pair that the drive step does not drive goes back to 0.
    body_->SetVelocity({});
    car.Move(0, -1, -1, 0);
    car.Move(0, 0, 0, 0);
    for (size_t i = 0; i < 4; ++i)
      EXPECT_FLOAT_EQ(wheels_[i]->motorTorque(), 0.0f) << d.type << " " << kWheels[i];
  }
}

TEST_F(BareCarTest, HandbrakeLocksTheRearWheelsWithTheLargestFloatUntilReleased) {
  CarController& car = Load({{"m_MaxHandbrakeTorque", 500}, {"m_BrakeTorque", 2000}});
  EXPECT_EQ(car.MaxHandbrakeTorque(), kMaxFloat);
  SetSentinels();
  body_->SetVelocity({});
  car.Move(0, 0, 0, 0.5f);
  EXPECT_EQ(wheels_[0]->brakeTorque(), 0.0f);
  EXPECT_EQ(wheels_[2]->brakeTorque(), 0.5f * kMaxFloat);
  EXPECT_EQ(wheels_[3]->brakeTorque(), 0.5f * kMaxFloat);
  // Released at rest, below 5 mph: the rear brakes release in the same step.
  car.Move(0, 0, 0, 0);
  EXPECT_EQ(wheels_[2]->brakeTorque(), 0.0f);
  EXPECT_EQ(wheels_[3]->brakeTorque(), 0.0f);
  // Held while the foot brake brakes a car moving forward: the handbrake wins on the rear pair.
  body_->SetVelocity({0, 0, 10});
  car.Move(0, -1, -1, 1);
  EXPECT_EQ(wheels_[0]->brakeTorque(), 2000.0f);
  EXPECT_EQ(wheels_[2]->brakeTorque(), kMaxFloat);
}

TEST_F(BareCarTest, AFootBrakeReleasedInTheStepThatCrossesFiveMphReleases) {
  CarController& car = Load({{"m_BrakeTorque", 2000}, {"m_ReverseTorque", 300}});
  body_->SetVelocity({0, 0, 6 / kMetresPerSecondToMph});
  car.Move(0, -1, -1, 0);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(wheels_[i]->brakeTorque(), 2000.0f);
  body_->SetVelocity({0, 0, 4 / kMetresPerSecondToMph});
  car.Move(0, 0, 0, 0);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(wheels_[i]->brakeTorque(), 0.0f) << kWheels[i];
    EXPECT_EQ(wheels_[i]->motorTorque(), 0.0f) << kWheels[i];
  }
}

TEST_F(BareCarTest, CapSpeedHoldsTheTopSpeedInEitherUnit) {
  struct Unit {
    const char* type;
    float factor;
  };
  for (Unit u : {Unit{"MPH", kMetresPerSecondToMph}, Unit{"KPH", kMetresPerSecondToKph}}) {
    auto& car = Load<BisonCarController>({{"m_SpeedType", u.type}}, "BisonCarController");
    const Vec3 dir = Vec3{1, 0, 2}.Normalized();  // 27° off the heading, in the ground plane
    // The top speed is exactly what the controller measures at about 100.
    const Vec3 atTop = dir * (100 / u.factor);
    car.m_Topspeed = atTop.Length() * u.factor;
    for (float ratio : {0.99f, 1.0f, 1.1f}) {
      SCOPED_TRACE(testing::Message() << u.type << " " << ratio);
      const Vec3 v = atTop * ratio;
      body_->SetVelocity(v);
      car.Move(0, 0, 0, 0);
      EXPECT_EQ(car.speed, v.Length() * u.factor);  // the readout is the speed before the cap
      const Vec3 after = body_->velocity();
      if (ratio <= 1) {
        EXPECT_EQ(after.x, v.x);
        EXPECT_EQ(after.z, v.z);
      } else {
        const Vec3 capped = v.Normalized() * (car.m_Topspeed / u.factor);
        EXPECT_EQ(after.x, capped.x);
        EXPECT_EQ(after.z, capped.z);
      }
    }
  }
  // A value that names no unit: the readout stays in m/s and nothing is capped.
  CarController& car = Load({{"m_SpeedType", 7}, {"m_Topspeed", 10}});
  body_->SetVelocity({0, 0, 30});
  car.Move(0, 0, 0, 0);
  EXPECT_FLOAT_EQ(car.speed, 30);
  EXPECT_FLOAT_EQ(body_->velocity().z, 30);
}

TEST_F(BareCarTest, ACarWithoutATopSpeedInItsSceneIsCappedAtItsClasssDefault) {
  // From 300 mph in one step; the speed is read in mph, the unit a scene leaves out.
  auto cappedMph = [&](auto& car) {
    EXPECT_EQ(car.speed, 0);  // no step yet
    body_->SetVelocity({0, 0, 300 / kMetresPerSecondToMph});
    car.Move(0, 0, 0, 0);
    EXPECT_NEAR(car.speed, 300, 1e-3);
    return body_->velocity().Length() * kMetresPerSecondToMph;
  };
  EXPECT_NEAR(cappedMph(Load({})), 200, 1e-3);
  EXPECT_NEAR(cappedMph(Load<BisonCarController>({}, "BisonCarController")), 150, 1e-3);
}

TEST_F(BareCarTest, GearsWalkOneAtATimeAndKphNeverReachesTheTopGear) {
  for (const char* unit : {"MPH", "KPH"}) {
    SCOPED_TRACE(unit);
    CarController& car = Load({{"m_SpeedType", unit}, {"m_Topspeed", 100}});
    const float factor = std::string(unit) == "MPH" ? kMetresPerSecondToMph : kMetresPerSecondToKph;
    std::vector<int32_t> gears;
    for (int i = 0; i < 6; ++i) {
      body_->SetVelocity({0, 0, 100 / factor});
      car.Move(0, 0, 0, 0);
      gears.push_back(car.GearNum());
    }
    if (std::string(unit) == "MPH") {
      EXPECT_EQ(gears, (std::vector<int32_t>{1, 2, 3, 4, 4, 4}));
      // The revs of a step use the gear of the step before; at top speed they approach 1.
      for (int i = 0; i < 100; ++i) {
        body_->SetVelocity({0, 0, 100 / factor});
        car.Move(0, 0, 0, 0);
      }
      EXPECT_NEAR(car.Revs(), 1.0f, 1e-3);
    } else {
      EXPECT_EQ(gears, (std::vector<int32_t>{1, 2, 3, 3, 3, 3}));
    }
    gears.clear();
    for (int i = 0; i < 5; ++i) {
      body_->SetVelocity({});
      car.Move(0, 0, 0, 0);
      gears.push_back(car.GearNum());
    }
    if (std::string(unit) == "MPH")
      EXPECT_EQ(gears, (std::vector<int32_t>{3, 2, 1, 0, 0}));
    else
      EXPECT_EQ(gears, (std::vector<int32_t>{2, 1, 0, 0, 0}));
  }
}

// Four wheels on the ground, flat, with no slip.
std::array<WheelContact, 4> Grounded() {
  std::array<WheelContact, 4> hits{};
  for (auto& h : hits) h.normal = Vec3::Up();
  return hits;
}

float Heading(Vec3 v) {
  float a = std::atan2(v.x, v.z) * kRadToDeg;
  return a < 0 ? a + 360 : a;
}

TEST_F(BareCarTest, SteerHelperTurnsTheVelocityWithTheBody) {
  CarController& car = Load({{"m_SteerHelper", 0.5}});
  std::array<WheelContact, 4> hits = Grounded();
  auto stepAt = [&](float yaw, Vec3 velocity) {
    car_->transform().SetRotation(Quat::FromEuler({0, yaw, 0}));
    body_->SetVelocity(velocity);
    car.Move(0, 0, 0, 0, hits);
    return body_->velocity();
  };
  // From the first step's heading of 0: 8° of body turn gives 4° of velocity turn.
  EXPECT_NEAR(Heading(stepAt(8, {0, 0, 20})), 4, 1e-3);
  EXPECT_NEAR(car.OldRotation(), 8, 1e-4);
  // 10° or more in one step is not passed on, only remembered.
  EXPECT_NEAR(Heading(stepAt(18, {0, 0, 20})), 0, 1e-3);
  // Turning the other way, and across 359° -> 0°: that step is not passed on either.
  EXPECT_NEAR(Heading(stepAt(14, {0, 0, 20})), 358, 1e-3);
  stepAt(2, {0, 0, 20});
  stepAt(359, {0, 0, 20});
  EXPECT_NEAR(Heading(stepAt(1, {0, 0, 20})), 0, 1e-3);
  EXPECT_NEAR(car.OldRotation(), 1, 1e-3);

  // A wheel in the air: no assist, and the heading is not taken.
  hits[2].normal = Vec3::Zero();
  EXPECT_NEAR(Heading(stepAt(4, {0, 0, 20})), 0, 1e-3);
  EXPECT_NEAR(car.OldRotation(), 1, 1e-3);
  hits[2].normal = Vec3::Up();
  // Back down: the whole change since the last assisted step (1° -> 7°) counts.
  EXPECT_NEAR(Heading(stepAt(7, {0, 0, 20})), 3, 1e-3);
}

TEST_F(BareCarTest, TractionControlStepsTheTorque) {
  struct Row {
    const char* drive;
    float tc;
    float slip;          // forward slip of every wheel
    float startTorque;   // after set-up
    float afterOneStep;  // after one move
  };
  const Row rows[] = {
      // Off: the set-up torque stays, slipping or not.
      {"FourWheelDrive", 0, 0.5f, 1000, 1000},
      {"FourWheelDrive", 0, 0.0f, 1000, 1000},
      // Full: starts at 0 and gains 10 per sample without excess slip.
      {"FourWheelDrive", 1, 0.0f, 0, 40},
      {"RearWheelDrive", 1, 0.0f, 0, 20},
      {"FrontWheelDrive", 1, 0.1f, 0, 20},
      // Slip at the limit cuts: from 0 one cut to -10, then the next sample raises it again.
      {"RearWheelDrive", 1, 0.3f, 0, 0},
      // A negative slip (braking) never cuts.
      {"FourWheelDrive", 1, -0.9f, 0, 40},
      {"FourWheelDrive", 0.5f, 0.0f, 500, 520},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.drive << " tc " << r.tc << " slip " << r.slip);
    auto& car = Load<BisonCarController>({{"m_CarDriveType", r.drive},
                                          {"m_TractionControl", r.tc},
                                          {"m_FullTorqueOverAllWheels", 1000},
                                          {"m_SlipLimit", 0.3}},
                                         "BisonCarController");
    EXPECT_FLOAT_EQ(car.CurrentTorque(), r.startTorque);
    std::array<WheelContact, 4> hits = Grounded();
    for (auto& h : hits) h.forwardSlip = r.slip;
    car.Move(0, 0, 0, 0, hits);
    EXPECT_FLOAT_EQ(car.CurrentTorque(), r.afterOneStep);
  }

  // A lowered full torque takes effect at the first sample without excess slip, also with the
  // traction control off; a higher one then changes nothing at 0.
  auto& car = Load<BisonCarController>(
      {{"m_TractionControl", 0}, {"m_FullTorqueOverAllWheels", 1000}, {"m_SlipLimit", 0.3}},
      "BisonCarController");
  std::array<WheelContact, 4> hits = Grounded();
  car.m_FullTorqueOverAllWheels = 600;
  car.Move(0, 0, 0, 0, hits);
  EXPECT_FLOAT_EQ(car.CurrentTorque(), 600);
  car.m_FullTorqueOverAllWheels = 2000;
  car.Move(0, 0, 0, 0, hits);
  EXPECT_FLOAT_EQ(car.CurrentTorque(), 600);
}

TEST_F(BareCarTest, DownforcePressesTheCarOntoItsWheelsInProportionToSpeed) {
  // The suspension carries the car's weight plus the downforce, m_Downforce × speed.
  auto load = [&](float downforce, float speed) {
    CarController& car = Load({{"m_Downforce", downforce}});
    double sum = 0;
    for (int step = 0; step < 150; ++step) {
      Vec3 v = body_->velocity();
      body_->SetVelocity({0, v.y, speed});
      car.Move(0, 0, 0, 0);
      game_->scene().PhysicsStep();
      if (step >= 100)
        for (WheelCollider* w : wheels_) sum += w->groundHit().force;
    }
    return sum / 50;
  };
  const double weight = load(0, 20);
  EXPECT_NEAR(load(500, 0) - weight, 0, 0.01 * weight);
  EXPECT_NEAR(load(500, 20) - weight, 500 * 20, 0.05 * 500 * 20);
  EXPECT_NEAR(load(500, 10) - weight, 500 * 10, 0.05 * 500 * 10);
}

}  // namespace
}  // namespace bw
