// The music in the shipped scenes: the menu and every level play their own loop from the start,
// and the Music volume on the settings' Sound page is stored under its own key, read back by the
// next scene and applied to the mix.
#include <gtest/gtest.h>

#include <set>

#include "platform/audio/SoundSource.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Widgets.h"
#include "support/TestGame.h"

namespace bw::test {
namespace {

const SoundSource* MusicOf(Game& game) {
  SceneObject* music = game.scene()->Find("Music");
  return music ? music->Find<SoundSource>() : nullptr;
}

TEST(MusicSetting, TheMenuAndEachLevelPlayTheirOwnLoop) {
  std::set<std::string> clips;
  for (const char* scene : {"Menu", "Level1", "Level2", "Level3", "Level4", "Level5", "Level6"}) {
    SCOPED_TRACE(scene);
    auto game = MakeGame(BEASTWAY_SOURCE_CONTENT_DIR);
    ASSERT_TRUE(game->StartScene(game->sceneList().IndexOf(scene)));
    for (int i = 0; i < 3; ++i) game->RunFrame();
    const SoundSource* music = MusicOf(*game);
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->isPlaying()) << "never silent, from the first frames";
    EXPECT_TRUE(music->loop);
    EXPECT_EQ(music->group, SoundGroup::Music);
    clips.insert(music->clip);
  }
  EXPECT_EQ(clips.size(), 7u) << "a theme for the menu and a loop for each setting";
}

TEST(MusicSetting, TheSoundPageStoresTheMusicVolumeUnderItsOwnKey) {
  const SoundSource::Volumes kept = SoundSource::Mix();
  auto game = MakeGame(BEASTWAY_SOURCE_CONTENT_DIR);
  game->store().SetInt("SettingEffectsVolume", 4);  // a neighbour that must stay as it is
  ASSERT_TRUE(game->StartScene(game->sceneList().IndexOf("Menu")));
  game->RunFrame();
  game->ClickWidget("SettingsButton");
  game->RunFrame();
  const Label* shown = game->scene()->Find("SettingsMusicText")->Find<Label>();
  EXPECT_EQ(shown->text(), "70%") << "an older save without the key plays music at 70%";
  EXPECT_FALSE(game->store().HasKey("SettingMusicVolume"));

  game->ClickWidget("SettingsMusicDown");
  game->RunFrame();
  game->ClickWidget("SettingsMusicDown");
  game->RunFrame();
  EXPECT_EQ(game->store().GetInt("SettingMusicVolume", -1), 5);
  EXPECT_EQ(game->store().GetInt("SettingEffectsVolume", -1), 4);
  EXPECT_EQ(shown->text(), "50%");
  EXPECT_FLOAT_EQ(SoundSource::Mix().music, 0.5f);
  EXPECT_FLOAT_EQ(SoundSource::Mix().effects, 0.4f);

  // The next scene reads it back; a stored value out of range is held to 0..10.
  for (auto [stored, expected] : {std::pair{2, "20%"}, {25, "100%"}, {-3, "0%"}}) {
    game->store().SetInt("SettingMusicVolume", stored);
    ASSERT_TRUE(game->StartScene(game->sceneList().IndexOf("Level1")));
    game->RunFrame();
    EXPECT_EQ(game->scene()->Find("SettingsMusicText")->Find<Label>()->text(), expected);
  }
  SoundSource::Mix() = kept;
}

}  // namespace
}  // namespace bw::test
