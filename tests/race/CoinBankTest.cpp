/*
 * Checks the coin balance in the static ScoreManager::Coins: how it adds up, how it is loaded from
 * the SaveCoins key, and how later frames save it and show it in labels. Two tests run the LapRace
 * scene through RaceRun, while the menu test builds a small scene by hand. The balance belongs to
 * no scene, so tests set it, or the stored value, before the frames they check.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/ui/Widgets.h"
#include "race/FinalScore.h"
#include "race/RaceTestSupport.h"

namespace bw {
namespace {

using racetest::RaceRun;
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(CoinBank, AdditionsSaturateInsteadOfWrapping) {
  struct Case {
    int32_t balance, add, result;
  } cases[] = {{1234, 700, 1934},  {0, -5, -5},          {kMax - 5, 10, kMax},
               {kMax, kMax, kMax}, {kMin + 1, -5, kMin}, {kMax, -1, kMax - 1}};
  for (const Case& c : cases) {
    ScoreManager::Coins = c.balance;
    // A temporary bank is enough here because the balance is static. For example, kMax - 5 plus 10
    // would pass the upper end and has to stop at kMax.
    ScoreManager().CoinsAdd(c.add);
    EXPECT_EQ(ScoreManager::Coins, c.result) << c.balance << " + " << c.add;
  }
}

TEST(CoinBank, LoadsTheStoredBalanceShowsItAndSavesItEveryFrame) {
  RaceRun run("LapRace");
  // Stored before the first frame, because that is when the bank reads it.
  run.game().store().SetInt("SaveCoins", 1234);
  run.RunTo(1);
  for (const char* label : {"WinCoinText", "LoseCoinText"})
    EXPECT_EQ(run.Get<Label>(label).text(), " 1234") << label;
  EXPECT_EQ(run.Get<Label>("CheckPointText").text(), " 0");
  ScoreManager::Coins = 99;  // a purchase, say
  run.RunTo(2);
  EXPECT_EQ(run.game().store().GetInt("SaveCoins"), 99);
}

TEST(CoinBank, TheFirstRunCreatesTheKeyWithTheBalanceInMemory) {
  RaceRun run("LapRace");
  ScoreManager::Coins = 5;  // earlier in this run, in a scene that had no key to load
  EXPECT_FALSE(run.game().store().HasKey("SaveCoins"));
  run.RunTo(1);
  // The default of -1 tells a missing key apart from a stored balance.
  EXPECT_EQ(run.game().store().GetInt("SaveCoins", -1), 5);
}

TEST(CoinBank, FinalScoreShowsAndSavesTheBalanceOnAMenu) {
  Time time;
  auto store = ProgressStore::InMemory();
  store->SetInt("SaveCoins", 250);
  Scene scene{"Menu", 0, Services{.time = &time, .store = store.get()}};
  auto& label = scene.CreateObject("MenuCoinText").Add<Label>();
  auto& score = scene.CreateObject("Coins").Add<FinalScore>();
  score.MainScoreUI.Reset(&label);
  ScoreManager::Coins = 0;
  ++time.frame;
  scene.StartPending();
  scene.FrameHooks();
  // Coins was 0 before the start, so 250 can only have come from the store.
  EXPECT_EQ(label.text(), " 250");
  ScoreManager::Coins = 100;
  scene.FrameHooks();
  EXPECT_EQ(label.text(), " 100");
  EXPECT_EQ(store->GetInt("SaveCoins"), 100);
}

}  // namespace
}  // namespace bw
