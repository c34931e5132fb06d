// The settings and the head-up display in the shipped levels, through the real frame loop: the
// controls' layout follows the stored settings (an old save has none and keeps the defaults),
// auto-accelerate drives with no hand on the pedals, Escape closes what is open before it pauses,
// and the countdown beeps once for each count and once more for the start.
#include <gtest/gtest.h>

#include "platform/audio/SoundSource.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UiLayout.h"
#include "support/TestGame.h"

namespace bw::test {
namespace {

class HudSettings : public ::testing::Test {
 protected:
  void Start(const char* scene, std::initializer_list<std::pair<const char*, int>> stored = {}) {
    game_ = MakeGame(BEASTWAY_SOURCE_CONTENT_DIR);
    for (auto [key, value] : stored) game_->store().SetInt(key, value);
    ASSERT_TRUE(game_->StartScene(game_->sceneList().IndexOf(scene)));
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) game_->RunFrame();
  }
  UiRect RectOf(const char* name) {
    UiLayout layout;
    layout.Build(*game_->scene(), 1280, 720);
    const UiItem* item = layout.Find(*game_->scene()->Find(name));
    return item ? item->rect : UiRect{};
  }
  bool Shown(const char* name) { return game_->scene()->Find(name)->IsActive(); }
  std::unique_ptr<Game> game_;
};

TEST_F(HudSettings, TheControlsFollowTheStoredSideAndSize) {
  struct Case {
    int pedalsLeft, size;
    bool pedalsOnLeft;
    float forwardWidth;
  };
  // No keys (a save from before the settings), left-handed and large, right-handed and small.
  const Case cases[] = {{-1, -1, false, 160}, {1, 2, true, 192}, {0, 0, false, 128}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pedalsLeft);
    if (c.pedalsLeft < 0)
      Start("Level1");
    else
      Start("Level1", {{"SettingPedalsLeft", c.pedalsLeft}, {"SettingButtonSize", c.size}});
    Run(2);
    UiRect forward = RectOf("Forward"), left = RectOf("SteerLeft"), right = RectOf("SteerRight");
    EXPECT_EQ(forward.x + forward.width * 0.5f < 640, c.pedalsOnLeft);
    EXPECT_EQ(left.x > 640, c.pedalsOnLeft) << "the steering takes the other side";
    EXPECT_LT(left.x, right.x) << "the left arrow stays left of the right one";
    EXPECT_FLOAT_EQ(forward.width, c.forwardWidth);
  }
}

TEST_F(HudSettings, AutoAccelerateDrivesOnceTheClockRuns) {
  for (int on : {0, 1}) {
    SCOPED_TRACE(on);
    Start("Level1", {{"SettingAutoAccelerate", on}});
    Run(400);  // the clock starts in frame 211
    RigidBody* car = nullptr;
    for (Component* c : game_->scene()->components())
      if (auto* body = dynamic_cast<RigidBody*>(c);
          body && c->IsActive() && body->object().tag() == "Player")
        car = body;
    ASSERT_TRUE(car);
    float speed = car->velocity().Length();
    if (on)
      EXPECT_GT(speed, 5.0f);
    else
      EXPECT_LT(speed, 0.5f);
  }
}

TEST_F(HudSettings, EscapeClosesTheSettingsThenThePauseThenPauses) {
  Start("Level1");
  Run(5);
  auto escape = [&] {
    game_->SetKey(Key::Escape, true);
    game_->SetKey(Key::Escape, false);
    Run(1);
  };
  escape();
  EXPECT_TRUE(Shown("PausePanel"));
  EXPECT_EQ(game_->time().timeScale, 0.0f);
  game_->ClickWidget("PauseSettingsButton");
  Run(1);
  EXPECT_TRUE(Shown("SettingsPanel"));
  escape();
  EXPECT_FALSE(Shown("SettingsPanel"));
  EXPECT_TRUE(Shown("PausePanel")) << "the settings close first";
  escape();
  EXPECT_FALSE(Shown("PausePanel"));
  EXPECT_EQ(game_->time().timeScale, 1.0f);
}

TEST_F(HudSettings, TheCountdownBeepsForEachCountAndTheStart) {
  Start("Level1");
  Run(220);  // "3", "2", "1" in frames 31, 91, 151; the clock starts in 211
  const SoundSource* beep = game_->scene()->Find("Beep")->Find<SoundSource>();
  const SoundSource* go = game_->scene()->Find("GoBeep")->Find<SoundSource>();
  EXPECT_EQ(beep->playCount(), 3);
  EXPECT_EQ(go->playCount(), 1);
}

}  // namespace
}  // namespace bw::test
