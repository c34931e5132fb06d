// What game classes keep for the whole program starts over with each game, so a test's garage
// position or balance never reaches the next test's game.
#include <gtest/gtest.h>

#include "garage/CarSelector.h"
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

}  // namespace
}  // namespace bw::test
