// The settings panel in pages, in the shipped menu through the real frame loop: a tab shows its
// page alone and its rows stand one under another, each a thumb high on a phone held sideways;
// the render scale and battery saver reach the frame loop's choices and the save; the quality
// button says what Auto chose.
#include <gtest/gtest.h>

#include "platform/render/DisplayChoices.h"
#include "platform/render/RenderQuality.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/Widgets.h"
#include "screens/GameSettings.h"
#include "support/TestGame.h"

namespace bw::test {
namespace {

constexpr const char* kPages[] = {"SettingsSoundPage", "SettingsControlsPage",
                                  "SettingsDisplayPage", "SettingsGamePage"};

class SettingsPages : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerSettings::Current() = PlayerSettings{};
    game_ = MakeGame(BEASTWAY_SOURCE_CONTENT_DIR);
    ASSERT_TRUE(game_->StartScene(game_->sceneList().IndexOf("Menu")));
    Run(2);
    Click("SettingsButton");
  }
  void TearDown() override {
    PlayerSettings::Current() = PlayerSettings{};
    PlayerDisplay() = DisplayChoices{};
    PlayerQuality() = QualityRequest{};
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) game_->RunFrame();
  }
  void Click(const std::string& name) {
    game_->ClickWidget(name);
    Run(1);
  }
  bool Shown(const char* name) { return game_->scene()->Find(name)->IsActive(); }
  std::string Text(const char* name) { return game_->scene()->Find(name)->Find<Label>()->text(); }
  std::unique_ptr<Game> game_;
};

TEST_F(SettingsPages, ATabShowsItsPageAloneWithItsRowsStackedAThumbHigh) {
  EXPECT_TRUE(Shown("SettingsSoundPage")) << "the panel opens on its first page";
  for (const char* page : kPages) {
    SCOPED_TRACE(page);
    std::string name(page);
    Click("SettingsPage" + name.substr(8, name.size() - 12));
    for (const char* other : kPages) EXPECT_EQ(Shown(other), other == name);
    // The page's rows in their order: one under another, none smaller than a thumb at 844x390.
    UiLayout layout;
    layout.Build(*game_->scene(), 844, 390);
    float lastTop = -1;
    int rows = 0;
    for (Transform* child : game_->scene()->Find(page)->transform().children()) {
      const UiItem* row = layout.Find(child->object());
      ASSERT_NE(row, nullptr);
      EXPECT_GT(row->rect.y, lastTop + row->rect.height) << child->object().name();
      EXPECT_GE(row->rect.height, 44.0f) << child->object().name();
      lastTop = row->rect.y;
      ++rows;
    }
    EXPECT_GE(rows, 1);
  }
}

TEST_F(SettingsPages, RenderScaleAndBatterySaverReachTheFrameLoopAndTheSave) {
  Click("SettingsPageDisplay");
  struct Step {
    const char* shown;
    float share;
  };
  const Step scales[] = {{"100%", 1}, {"75%", 0.75f}, {"50%", 0.5f}, {"Auto", 0}};
  EXPECT_EQ(Text("SettingsScaleText"), "Auto");
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(scales[i].shown);
    Click("SettingsScaleButton");
    EXPECT_EQ(Text("SettingsScaleText"), scales[i].shown);
    EXPECT_FLOAT_EQ(PlayerDisplay().renderScale, scales[i].share);
    EXPECT_EQ(game_->store().GetInt("SettingRenderScale", -1), (i + 1) % 4);
  }
  EXPECT_EQ(PlayerDisplay().maxFps, 0);
  Click("SettingsBatteryButton");
  EXPECT_EQ(PlayerDisplay().maxFps, 30);
  EXPECT_EQ(Text("SettingsBatteryText"), "On");
  Click("SettingsBatteryButton");
  EXPECT_EQ(PlayerDisplay().maxFps, 0);
}

TEST_F(SettingsPages, TheQualityButtonSaysWhatAutoChose) {
  Click("SettingsPageDisplay");
  for (RenderQuality drawn : {RenderQuality::Low, RenderQuality::High}) {
    PlayerQuality().drawn = drawn;
    Run(1);
    EXPECT_EQ(Text("SettingsQualityText"),
              drawn == RenderQuality::Low ? "Auto: Low" : "Auto: High");
  }
  Click("SettingsQualityButton");  // Auto -> Low: the player's own choice, said as it is
  EXPECT_EQ(Text("SettingsQualityText"), "Low");
}

}  // namespace
}  // namespace bw::test
