// Every car of the garage, picked there, is the car the pedals and steering drive in a level, and
// its wheel models show what its physics wheels do: the front ones turned by the steering, all
// four where their wheels are.
#include <gtest/gtest.h>

#include <cmath>

#include "garage/CarSelector.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Transform.h"
#include "vehicle/CarRoster.h"
#include "vehicle/support/CarTestKit.h"

namespace bw {
namespace {

using cartest::CarGame;

constexpr const char* kModels[] = {"ModelFL", "ModelFR", "ModelRL", "ModelRR"};

// Degrees between two directions.
float DegreesBetween(Vec3 a, Vec3 b) {
  const float c = Clamp(Dot(a.Normalized(), b.Normalized()), -1.0f, 1.0f);
  return std::acos(c) * 180.0f / 3.14159265f;
}

// Each garage position by itself: the picked car drives off on the accelerator with the steering
// held left, the others stay where they stand, and its wheel models sit on its wheels, the front
// ones turned as far as the wheels steer.
TEST(GarageCars, EachPickedCarDrivesOnThePedalsWithItsWheelModelsOnItsWheels) {
  for (int32_t position = 0; position < static_cast<int32_t>(kGarageCount); ++position) {
    const std::string car(CarAtGarage(position)->name);
    SCOPED_TRACE(car);
    CarGame g(cartest::FlatContent());
    CarSelector::CarSelectorNumber = position;
    ASSERT_TRUE(g.Start());
    g.Frames(3);
    const Vec3 start = g.Object(car).transform().position();
    g.game().PressWidget("Forward");
    g.game().PressWidget("SteerLeft");
    g.Frames(90);
    EXPECT_GT((g.Object(car).transform().position() - start).Length(), 1.0f)
        << "the pedals did not drive the car picked in the garage";

    const Transform& body = g.Object(car).transform();
    for (size_t w = 0; w < 4; ++w) {
      SCOPED_TRACE(kModels[w]);
      const WheelCollider& wheel =
          g.Get<WheelCollider>(car + "/" + std::string(cartest::kWheels[w]));
      const Transform& model = g.Object(car + "/" + kModels[w]).transform();
      Vec3 position;
      Quat rotation;
      wheel.Pose(position, rotation);
      EXPECT_LT((model.position() - position).Length(), 1e-3f);
      // The axle's direction: the spin about it leaves it be, the steering turns it.
      const float turned = DegreesBetween(model.right(), body.right());
      EXPECT_NEAR(turned, w < 2 ? std::fabs(wheel.steerAngle()) : 0.0f, 0.5f);
      if (w < 2) {
        EXPECT_GT(turned, 5.0f) << "the front wheel models do not show the steering";
      }
    }
  }
}

}  // namespace
}  // namespace bw
