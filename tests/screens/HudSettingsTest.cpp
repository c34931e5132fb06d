// The settings and the head-up display in the shipped levels, through the real frame loop: the
// controls' layout follows the stored settings (an old save has none and keeps the defaults),
// the on/off buttons store their keys and show their state, auto-accelerate drives with no hand on
// the pedals, Escape closes what is open before it pauses,
// the countdown beeps once for each count and once more for the start, and a lower quality level
// sees less far and leaves out the scenery beyond.
#include <gtest/gtest.h>

#include "platform/audio/SoundSource.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshView.h"
#include "platform/render/RenderQuality.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UiLayout.h"
#include "screens/GameSettings.h"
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

TEST_F(HudSettings, EachOnOffButtonStoresItsKeyAndShowsItsState) {
  struct Case {
    const char *page, *button, *key, *text, *shownAtFirst;
    int storedAfterClick;
  };
  const Case cases[] = {
      {"SettingsPageControls", "SettingsAutoButton", "SettingAutoAccelerate", "SettingsAutoText",
       "Off", 1},
      {"SettingsPageDisplay", "SettingsFpsButton", "SettingShowFps", "SettingsFpsText", "Off", 1},
      {"SettingsPageDisplay", "SettingsBatteryButton", "SettingBatterySaver", "SettingsBatteryText",
       "Off", 1},
      {"SettingsPageGame", "SettingsGhostButton", "SettingGhost", "SettingsGhostText", "On", 0},
      {"SettingsPageControls", "SettingsHandbrakeButton", "SettingHandbrakeButton",
       "SettingsHandbrakeText", "Off", 1},
  };
  Start("Menu");
  Run(2);
  game_->ClickWidget("SettingsButton");
  Run(1);
  ASSERT_TRUE(Shown("SettingsPanel"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    const Label* text = game_->scene()->Find(c.text)->Find<Label>();
    EXPECT_EQ(text->text(), c.shownAtFirst);
    game_->ClickWidget(c.page);
    Run(1);
    game_->ClickWidget(c.button);
    Run(1);
    EXPECT_EQ(game_->store().GetInt(c.key, -1), c.storedAfterClick);
    EXPECT_EQ(text->text(), c.storedAfterClick ? "On" : "Off");
  }
}

TEST_F(HudSettings, TheHandbrakeButtonShowsWithItsSettingAndHoldsTheHandbrake) {
  for (int stored : {-1, 0, 1}) {  // no key (an older save), off, on
    SCOPED_TRACE(stored);
    if (stored < 0)
      Start("Level1");
    else
      Start("Level1", {{"SettingHandbrakeButton", stored}});
    Run(2);
    const Widget* button = game_->scene()->Find("Handbrake")->Find<Widget>();
    EXPECT_EQ(button->shown, stored == 1);
    if (stored != 1) continue;
    // Clear of the pedals it sits over.
    const UiRect hand = RectOf("Handbrake"), gas = RectOf("Forward");
    EXPECT_LE(hand.y + hand.height, gas.y) << "above the pedals, y downward";
    game_->PressWidget("Handbrake");
    Run(1);
    EXPECT_EQ(game_->input().Axis("Jump"), 1) << "as space and the pad's A hold it";
    game_->ReleaseWidget("Handbrake");
    Run(1);
    EXPECT_EQ(game_->input().Axis("Jump"), 0);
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

TEST_F(HudSettings, ALowerQualitySeesLessFarAndLeavesOutTheSceneryBeyond) {
  struct View {
    float fogEnd, farClip;
    int tiles, hidden;
  };
  auto look = [&] {
    const Camera* camera = Camera::Main(*game_->scene());
    View v{camera->fogEnd, camera->farClip, 0, 0};
    for (Transform* tile : game_->scene()->Find("Land")->transform().children())
      for (const auto& c : tile->object().components())
        if (auto* mesh = dynamic_cast<MeshView*>(c.get())) {
          ++v.tiles;
          v.hidden += mesh->alpha == 0;
        }
    return v;
  };
  Start("Level6", {{"SettingQuality", 2}});
  Run(2);
  const View high = look();
  EXPECT_EQ(high.hidden, 0) << "high quality draws the scene as designed";
  // The settings button cycles from high to auto (the renderer's choice) and on to low; the
  // renderer is asked for what the player picked, and the view follows at once.
  EXPECT_EQ(PlayerQuality().asked, RenderQuality::High);
  GameSettings* settings = game_->scene()->FindFirst<GameSettings>(true);
  settings->Quality();
  EXPECT_EQ(game_->store().GetInt("SettingQuality"), 3);
  EXPECT_FALSE(PlayerQuality().asked) << "auto asks for nothing";
  settings->Quality();
  EXPECT_EQ(game_->store().GetInt("SettingQuality"), 0);
  EXPECT_EQ(PlayerQuality().asked, RenderQuality::Low);
  Run(1);
  const View low = look();
  EXPECT_FLOAT_EQ(low.fogEnd, high.fogEnd * 0.5f);
  EXPECT_LE(low.farClip, low.fogEnd * 1.05f + 0.01f);
  EXPECT_GT(low.hidden, 0);
  EXPECT_LT(low.hidden, low.tiles) << "the scenery near the car stays";
  // A new scene starts from the stored level.
  Start("Level6", {{"SettingQuality", 0}});
  Run(2);
  EXPECT_EQ(look().hidden, low.hidden);
}

}  // namespace
}  // namespace bw::test
