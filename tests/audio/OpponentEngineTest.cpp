// The opponents' engines in a shipped level: each opponent sounds, from where it is (on the grid
// beside the player it is heard on its side), with revs that follow its speed; the player's own
// engine stays in the middle.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/OpponentEngine.h"
#include "platform/app/Game.h"
#include "platform/audio/SoundDevice.h"
#include "platform/audio/SoundSource.h"
#include "platform/scene/Scene.h"
#include "support/TestGame.h"

namespace bw {
namespace {

TEST(OpponentEngine, OpponentsAreHeardWhereTheyAreAndThePlayerInTheMiddle) {
  auto game = test::MakeGame(BEASTWAY_SOURCE_CONTENT_DIR);
  std::string error;
  auto sound = SoundDevice::OpenLoopback(BEASTWAY_SOURCE_CONTENT_DIR, error);
  ASSERT_TRUE(sound) << error;
  SoundDevice& device = *sound;
  game->SetSound(std::move(sound));
  ASSERT_TRUE(game->StartScene(game->sceneList().IndexOf("Level1")));

  // The countdown, on the grid: three opponents idling beside and behind the player.
  double side = 0, mid = 0;
  for (int f = 0; f < 150; ++f) {
    game->RunFrame();
    const std::vector<int16_t>& mix = device.lastFrame();
    for (size_t i = 0; i + 1 < mix.size(); i += 2) {
      const double l = mix[i], r = mix[i + 1];
      side += (l - r) * (l - r);
      mid += (l + r) * (l + r);
    }
  }
  ASSERT_GT(mid, 0);
  EXPECT_GT(std::sqrt(side / mid), 0.1) << "the grid is heard in stereo";

  int opponents = 0;
  for (Component* c : game->scene()->components()) {
    auto* source = dynamic_cast<SoundSource*>(c);
    if (!source || source->group != SoundGroup::Engine || !source->IsActive()) continue;
    const std::string& tag = source->object().tag();
    EXPECT_EQ(source->centred, tag == "Player") << source->object().name();
    if (tag == "Opponent") ++opponents;
  }
  EXPECT_EQ(opponents, 3 * 4) << "four blended loops for each of the three opponents";

  // Under way, an opponent's revs follow its speed.
  for (int f = 0; f < 300; ++f) game->RunFrame();
  const OpponentRevs* revs = game->scene()->Find("Opponent1")->Find<OpponentRevs>();
  ASSERT_TRUE(revs);
  EXPECT_GT(revs->Revs(), 0.1f);
  EXPECT_LE(revs->Revs(), 1.0f);
}

}  // namespace
}  // namespace bw
