// A screenshot run works out what only a picture shows, though it draws its last frame only:
// the picked car's front wheel models turn with the steering and all four sit on their wheels
// in the frame the picture is taken of.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "garage/CarSelector.h"
#include "platform/app/Game.h"
#include "platform/app/WindowRun.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Transform.h"
#include "support/TestGame.h"
#include "vehicle/CarRoster.h"
#include "vehicle/support/CarTestKit.h"

namespace bw {
namespace {

using cartest::CarGame;

constexpr const char* kDrawnWheelModels[] = {"ModelFL", "ModelFR", "ModelRL", "ModelRR"};

float DegreesApart(Vec3 a, Vec3 b) {
  const float c = Clamp(Dot(a.Normalized(), b.Normalized()), -1.0f, 1.0f);
  return std::acos(c) * 180.0f / 3.14159265f;
}

TEST(DrawnRun, AScreenshotShowsTheWheelModelsOnTheirWheelsWithTheFrontOnesSteered) {
  CarGame g(cartest::FlatContent());
  CarSelector::CarSelectorNumber = 0;
  const std::string car(CarAtGarage(0)->name);
  ASSERT_TRUE(g.Start());
  test::TempDir dir;
  const std::string file = dir / "shot.png";
  DisplayOptions display;
  display.width = 320;
  display.height = 180;
  int frame = 0;
  auto steerLeft = [&](Game& game) {
    if (++frame == 3) {
      game.PressWidget("Forward");
      game.PressWidget("SteerLeft");
    }
  };
  ASSERT_EQ(RunScreenshot(g.game(), cartest::ShippedContent(), display, 90, file, steerLeft),
            RunOutcome::Done);

  const Transform& body = g.Object(car).transform();
  for (size_t w = 0; w < 4; ++w) {
    SCOPED_TRACE(kDrawnWheelModels[w]);
    const WheelCollider& wheel = g.Get<WheelCollider>(car + "/" + std::string(cartest::kWheels[w]));
    const Transform& model = g.Object(car + "/" + kDrawnWheelModels[w]).transform();
    Vec3 position;
    Quat rotation;
    wheel.Pose(position, rotation);
    EXPECT_LT((model.position() - position).Length(), 0.05f)
        << "the wheel model is not where its wheel is";
    const float turned = DegreesApart(model.right(), body.right());
    if (w < 2)
      EXPECT_GT(turned, 5.0f) << "the front wheel models do not show the steering";
    else
      EXPECT_LT(turned, 1.0f);
  }
}

}  // namespace
}  // namespace bw
