// What game classes keep for the whole program starts over with each game, so a test's garage
// position or balance never reaches the next test's game.
#include <gtest/gtest.h>

#include "controls/Pedals.h"
#include "garage/CarSelector.h"
#include "platform/scene/ClassState.h"
#include "race/RaceClock.h"
#include "race/ScoreManager.h"
#include "support/TestGame.h"

namespace bw::test {
namespace {

TEST(ClassState, AGameStartsAtTheFirstCarWithNoCoinsWhateverTheLastOneLeft) {
  CarSelector::CarSelectorNumber = 5;
  ScoreManager::Coins = 777;
  TimeController::MilliDisplay = "9";
  auto game = MakeGame(TestContent("garage"));
  EXPECT_EQ(CarSelector::CarSelectorNumber, 0);
  EXPECT_EQ(ScoreManager::Coins, 0);
  EXPECT_EQ(TimeController::MilliDisplay, "");
}

// A second game made while the first plays (an end panel's replay) resets the class-wide values
// for itself; the snapshot taken before puts the first game's back.
TEST(ClassState, ASnapshotPutsBackWhatASecondGameChanged) {
  auto first = MakeGame(BEASTWAY_SOURCE_CONTENT_DIR);
  ASSERT_TRUE(first->StartScene(1));
  Frames(*first, 2);
  ScoreManager::Coins = 345;
  CarSelector::CarSelectorNumber = 3;
  ForwardButton* pedal = ForwardButton::instance.get();
  ASSERT_NE(pedal, nullptr);
  ClassStateSnapshot kept;
  {
    auto second = MakeGame(BEASTWAY_SOURCE_CONTENT_DIR);
    EXPECT_EQ(ScoreManager::Coins, 0);
    EXPECT_EQ(ForwardButton::instance.get(), nullptr);  // the second game's pedals register
    ASSERT_TRUE(second->StartScene(1));
    Frames(*second, 2);
    EXPECT_NE(ForwardButton::instance.get(), pedal);
    ScoreManager::Coins = 9;
  }
  kept.Restore();
  EXPECT_EQ(ScoreManager::Coins, 345);
  EXPECT_EQ(CarSelector::CarSelectorNumber, 3);
  EXPECT_EQ(ForwardButton::instance.get(), pedal);
}

}  // namespace
}  // namespace bw::test
