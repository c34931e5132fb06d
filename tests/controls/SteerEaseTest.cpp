// The keys' and pad buttons' steering eases in and out; the on-screen buttons and the stick turn
// the wheels at once. A short tap of a key at speed turns the car without throwing it off the road.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>

#include "controls/CarUserControl.h"
#include "garage/CarSelector.h"
#include "platform/scene/SceneObject.h"
#include "support/TestTable.h"
#include "vehicle/support/CarTestKit.h"

namespace bw {
namespace {

using cartest::CarGame;

struct SteerSource {
  const char* what;
  std::function<void(Game&, bool)> hold;  // full right lock held or let go
  bool eased;
};

class SteerSourceTest : public ::testing::TestWithParam<SteerSource> {};

TEST_P(SteerSourceTest, EasesOnlyTheOnOffControls) {
  const SteerSource& s = GetParam();
  CarGame g(cartest::FlatContent());
  CarSelector::CarSelectorNumber = 2;  // the Heron, full lock 32 degrees
  ASSERT_TRUE(g.Start());
  g.Frames(3);
  auto& car = g.Get<HeronCarController>("Heron");
  constexpr float kFullLock = 32;

  s.hold(g.game(), true);
  g.Frames(3);
  if (s.eased) {
    EXPECT_GT(car.CurrentSteerAngle(), 0);
    EXPECT_LT(car.CurrentSteerAngle(), kFullLock / 4);
  } else {
    EXPECT_FLOAT_EQ(car.CurrentSteerAngle(), kFullLock);
  }
  g.Frames(66);  // past a second: every source at full lock
  EXPECT_FLOAT_EQ(car.CurrentSteerAngle(), kFullLock);

  s.hold(g.game(), false);
  g.Frames(3);
  if (s.eased) {
    EXPECT_GT(car.CurrentSteerAngle(), 0);
    EXPECT_LT(car.CurrentSteerAngle(), kFullLock);
  } else {
    EXPECT_FLOAT_EQ(car.CurrentSteerAngle(), 0);
  }
  g.Frames(30);
  EXPECT_FLOAT_EQ(car.CurrentSteerAngle(), 0);
}

BW_TEST_TABLE(Sources, SteerSourceTest,
              ::testing::Values(
                  SteerSource{"key", [](Game& g, bool on) { g.SetKey(Key::Right, on); }, true},
                  SteerSource{"pad_button",
                              [](Game& g, bool on) { g.SetPad(PadControl::DpadRight, on); }, true},
                  SteerSource{"screen_button",
                              [](Game& g, bool on) {
                                if (on)
                                  g.PressWidget("SteerRight");
                                else
                                  g.ReleaseWidget("SteerRight");
                              },
                              false},
                  SteerSource{"stick",
                              [](Game& g, bool on) {
                                g.input().SetAxisSource("Horizontal", "pad stick",
                                                        on ? 1.0f : 0.0f);
                              },
                              false}),
              [](const auto& info) { return std::string(info.param.what); });

// Where a 0.3 s tap of right at 60 mph leaves the car a second later: its heading change in
// degrees and how far it moved sideways in metres.
struct TapResult {
  float turned, sideways, speed;
};

TapResult TapAt60(const std::function<void(Game&, bool)>& hold) {
  CarGame g(cartest::FlatContent());
  CarSelector::CarSelectorNumber = 2;
  if (!g.Start()) return {NAN, NAN, NAN};
  auto& car = g.Get<HeronCarController>("Heron");
  SceneObject& body = g.Object("Heron");
  g.Frames(3);
  g.game().PressWidget("Forward");
  for (int f = 0; f < 60 * 20 && car.CurrentSpeed() < 60; ++f) g.Frames(1);
  g.game().ReleaseWidget("Forward");  // coast through the tap, as a driver lifting for a bend
  const float speed = car.CurrentSpeed();
  const Vec3 start = body.transform().position();
  const Vec3 ahead = body.transform().forward();
  const float heading = body.transform().eulerAngles().y;
  hold(g.game(), true);
  g.Frames(18);
  hold(g.game(), false);
  g.Frames(60);
  const Vec3 moved = body.transform().position() - start;
  const Vec3 side = Cross(Vec3::Up(), ahead);
  float turned = body.transform().eulerAngles().y - heading;
  if (turned > 180) turned -= 360;
  if (turned < -180) turned += 360;
  return {turned, std::fabs(Dot(moved, side)), speed};
}

TEST(SteerEase, ATapOfRightAt60TurnsTheCarWithoutThrowingItAcross) {
  const TapResult key = TapAt60([](Game& g, bool on) { g.SetKey(Key::Right, on); });
  const TapResult button = TapAt60([](Game& g, bool on) {
    if (on)
      g.PressWidget("SteerRight");
    else
      g.ReleaseWidget("SteerRight");
  });
  std::printf("tap at %.1f mph: key %.2f deg %.2f m, on-screen button %.2f deg %.2f m\n", key.speed,
              key.turned, key.sideways, button.turned, button.sideways);
  EXPECT_GT(key.turned, 2.0f);  // the heading changes, to the right
  // Less sideways than the same tap at full lock, and within half a road's width.
  EXPECT_LT(key.sideways, button.sideways);
  EXPECT_LT(key.sideways, 6.5f);
}

}  // namespace
}  // namespace bw
