// A finished tap on a button plays the settings' click, in the menu and in a race; a press not yet
// lifted is silent.
#include <gtest/gtest.h>

#include "platform/app/Game.h"
#include "platform/audio/SoundSource.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Widgets.h"
#include "screens/GameSettings.h"
#include "support/TestGame.h"

namespace bw {
namespace {

SoundSource& ClickOf(Game& game) {
  GameSettings* settings = game.scene()->FindFirst<GameSettings>(/*includeInactive=*/true);
  EXPECT_TRUE(settings && settings->clickSound);
  return *settings->clickSound;
}

TEST(ClickSound, AFinishedTapOnAButtonPlaysTheSettingsClick) {
  struct Row {
    int scene;  // build index: the menu, Level1
    const char* button;
  };
  for (const Row& r : {Row{0, "SettingsButton"}, Row{1, "PauseButton"}}) {
    SCOPED_TRACE(r.button);
    auto game = test::MakeGame(BEASTWAY_SOURCE_CONTENT_DIR);
    ASSERT_TRUE(game->StartScene(r.scene));
    test::Frames(*game, 3);
    SoundSource& click = ClickOf(*game);
    click.Stop();
    game->PressWidget(r.button);
    EXPECT_FALSE(click.isPlaying()) << "a press alone";
    game->ReleaseWidget(r.button);
    EXPECT_TRUE(click.isPlaying()) << "the tap's release";
  }
}

}  // namespace
}  // namespace bw
