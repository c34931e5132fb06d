// The wheel-slip pass with its single skid sound, and the life of a skid trail.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/audio/SoundSource.h"
#include "platform/physics/WheelCollider.h"
#include "vehicle/CarController.h"
#include "vehicle/SkidTrailScript.h"
#include "vehicle/WheelEffects.h"
#include "vehicle/support/CarTestKit.h"

namespace bw {
namespace {

using cartest::BareCar;
using cartest::CarGame;
using cartest::GroundScene;

using cartest::kWheels;

struct Effects {
  std::array<WheelEffects*, 4> fx{};
  std::array<SoundSource*, 4> sound{};
  std::string Playing() const {
    std::string s;
    for (auto* f : fx) s += f->PlayingAudio() ? 'P' : '-';
    return s;
  }
  std::string Skidding() const {
    std::string s;
    for (auto* f : fx) s += f->skidding() ? 'S' : '-';
    return s;
  }
};

Effects EffectsOf(CarGame& g, const std::string& car) {
  Effects e;
  SceneObject& root = g.Object(car);
  for (size_t i = 0; i < 4; ++i)
    for (Transform* t : root.transform().children())
      if (t->object().name() == kWheels[i]) {
        e.fx[i] = t->object().Find<WheelEffects>();
        e.sound[i] = t->object().Find<SoundSource>();
      }
  return e;
}

TEST(WheelSlip, OneSkidSoundMovesBetweenWheelsWhileEachSlippingWheelDrawsATrail) {
  CarGame g({{"Test", GroundScene({BareCar("TestCar", "CarController", {{"m_SlipLimit", 0.3}})})}});
  ASSERT_TRUE(g.Start());
  g.Frames(1);
  auto& car = g.Get<CarController>("TestCar");
  Effects e = EffectsOf(g, "TestCar");
  std::array<WheelContact, 4> hits{};
  for (auto& h : hits) h.normal = Vec3::Up();
  auto step = [&](std::array<float, 4> forward, std::array<float, 4> sideways) {
    for (size_t i = 0; i < 4; ++i) {
      hits[i].forwardSlip = forward[i];
      hits[i].sidewaysSlip = sideways[i];
    }
    car.Move(0, 0, 0, 0, hits);
  };

  // Wheels 1 and 2 slip (2 sideways, exactly at the limit): both trail, 1 sounds.
  step({0, 0.5f, 0, 0}, {0, 0, -0.3f, 0});
  EXPECT_EQ(e.Skidding(), "-SS-");
  EXPECT_EQ(e.Playing(), "-P--");
  // Still slipping: no second trail, no second play.
  step({0, 0.5f, 0, 0}, {0, 0, -0.3f, 0});
  EXPECT_EQ(e.sound[1]->playCount(), 1);
  // Wheel 1 grips: its sound stops and its trail ends; wheel 2 takes the sound over, 3 starts.
  step({0, 0, 0, -0.4f}, {0, 0, 0.31f, 0});
  EXPECT_EQ(e.Skidding(), "--SS");
  EXPECT_EQ(e.Playing(), "--P-");
  EXPECT_EQ(e.sound[1]->stopCount(), 1);
  // All grip: only the sounding wheel is stopped; every trail ends.
  step({0.29f, 0, 0, 0}, {0, -0.29f, 0, 0});
  EXPECT_EQ(e.Skidding(), "----");
  EXPECT_EQ(e.Playing(), "----");
  EXPECT_EQ(e.sound[2]->stopCount(), 1);
  EXPECT_EQ(e.sound[3]->stopCount(), 0);
  EXPECT_EQ(e.sound[0]->playCount() + e.sound[3]->playCount(), 0);
}

TEST(WheelSlip, AtASlipLimitOfZeroEveryWheelSlips) {
  CarGame g({{"Test", GroundScene({BareCar("TestCar", "CarController", {{"m_SlipLimit", 0}})})}});
  ASSERT_TRUE(g.Start());
  g.Frames(1);
  auto& car = g.Get<CarController>("TestCar");
  Effects e = EffectsOf(g, "TestCar");
  std::array<WheelContact, 4> hits{};
  car.Move(0, 0, 0, 0, hits);
  EXPECT_EQ(e.Skidding(), "SSSS");
  EXPECT_EQ(e.Playing(), "P---");
}

// A trail's life: attached under its wheel, handed to the container at its end, removed 10 s
// later or m_PersistTime after the trail first finds itself there, whichever comes first.
class TrailLife : public ::testing::Test {
 protected:
  void Load(float persistTime, int cars = 1) {
    std::vector<Json> objects;
    for (int i = 0; i < cars; ++i) {
      Json car = BareCar("Car" + std::to_string(i), "CarController", {}, {4.0f * i, 0, 0});
      car["set"] = {{"WheelFL/SkidTrail/SkidTrailScript.m_PersistTime", persistTime}};
      objects.push_back(car);
    }
    game_ = std::make_unique<CarGame>(std::vector<std::pair<std::string, Json>>{
        {"Test", GroundScene(objects)}, {"Again", GroundScene(objects)}});
    ASSERT_TRUE(game_->Start());
    game_->Frames(1);
    fx_ = EffectsOf(*game_, "Car0").fx[0];
  }
  // Frames until `trail` is gone, at most `limit`.
  int FramesUntilGone(SceneObject* trail, int limit) {
    Ref<SceneObject> ref(trail);
    for (int n = 1; n <= limit; ++n) {
      game_->Frames(1);
      if (!ref) return n;
    }
    return -1;
  }
  std::unique_ptr<CarGame> game_;
  WheelEffects* fx_ = nullptr;
};

TEST_F(TrailLife, AttachedUnderTheWheelThenRemovedAtTheEarlierOfTenSecondsAndPersistTime) {
  struct Row {
    float persistTime;
    int framesUntilGone;  // after the trail's end
  };
  // 0: the first frame its script finds it in the container; 3 s: counted from that frame;
  // 20 s: the 10 s from the end decides.
  for (Row r : {Row{0, 1}, Row{3, 181}, Row{20, 600}}) {
    SCOPED_TRACE(r.persistTime);
    Load(r.persistTime);
    fx_->EmitTyreSmoke();
    SceneObject* trail = fx_->currentTrail();
    ASSERT_NE(trail, nullptr);
    EXPECT_TRUE(fx_->skidding());
    EXPECT_EQ(trail->transform().parent(), &fx_->transform());
    const float r0 = fx_->object().Find<WheelCollider>()->radius;
    EXPECT_EQ(trail->transform().localPosition(), (Vec3{0, -r0, 0}));
    EXPECT_TRUE(trail->IsActive());
    // A second smoke while attached starts nothing new.
    fx_->EmitTyreSmoke();
    EXPECT_EQ(fx_->currentTrail(), trail);
    // Attached, it stays however long the wheel slips.
    game_->Frames(700);
    ASSERT_FALSE(trail->destroyed());

    const Vec3 where = trail->transform().position();
    fx_->EndSkidTrail();
    EXPECT_FALSE(fx_->skidding());
    SceneObject* container = WheelEffects::skidTrailsDetachedParent.get();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->name(), "Skid Trails - Detached");
    EXPECT_EQ(container->transform().parent(), nullptr);
    EXPECT_EQ(trail->transform().parent(), &container->transform());
    EXPECT_EQ(trail->transform().position(), where);
    EXPECT_EQ(FramesUntilGone(trail, 700), r.framesUntilGone);
  }
}

TEST_F(TrailLife, OneContainerPerSceneSharedByEveryWheel) {
  Load(5, 2);
  auto count = [&] {
    int n = 0;
    for (SceneObject* o : game_->scene().objects())
      if (!o->destroyed() && o->name() == "Skid Trails - Detached") ++n;
    return n;
  };
  EXPECT_EQ(count(), 1);
  Ref<SceneObject> first = WheelEffects::skidTrailsDetachedParent;
  game_->game().LoadScene("Again");
  game_->Frames(2);
  EXPECT_FALSE(first);
  EXPECT_EQ(count(), 1);
  EXPECT_TRUE(WheelEffects::skidTrailsDetachedParent);
}

}  // namespace
}  // namespace bw
