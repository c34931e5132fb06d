// The question before a purchase, in the shipped menu: a car's buy button shows its price and the
// balance the purchase leaves, and only the question's Buy spends; Cancel and a tap beside the box
// leave the car locked and the coins as they were.
#include <gtest/gtest.h>

#include "GarageHarness.h"
#include "garage/CarsUnlock.h"
#include "race/ScoreManager.h"

namespace bw::test {
namespace {

std::string Text(GarageRun& run, const char* name) {
  return run.Object(name).Find<Label>()->text();
}

TEST(PurchaseConfirm, TheBuyButtonAsksWithThePriceAndTheBalanceAfter) {
  struct Case {
    const char *button, *question, *balance;
    int32_t coins;
    size_t car;
  };
  const Case cases[] = {
      {"MooseButton", "Buy the Moose for 2,500 coins?", "Balance after: 500 coins", 3000, 0},
      {"StoatButton", "Buy the Stoat for 25,000 coins?", "Balance after: 1,234 coins", 26234, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    GarageRun run({{"TheCarSelectorNumberSave", CarOnSale(c.car).garage}});
    ScoreManager::Coins = c.coins;
    run.Frame();
    run.Frame([&](Game& g) { g.ClickWidget(c.button); });
    ASSERT_TRUE(run.Active("BuyConfirmPanel"));
    EXPECT_EQ(Text(run, "BuyConfirmQuestion"), c.question);
    EXPECT_EQ(Text(run, "BuyConfirmBalance"), c.balance);
    EXPECT_EQ(ScoreManager::Coins, c.coins) << "asking spends nothing";
    run.Frame([](Game& g) { g.ClickWidget("BuyConfirmButton"); });
    EXPECT_TRUE(run.First<CarsUnlock>().bought(c.car));
    EXPECT_EQ(ScoreManager::Coins, c.coins - CarOnSale(c.car).price);
    EXPECT_FALSE(run.Active("BuyConfirmPanel"));
  }
  ScoreManager::Coins = 0;
}

TEST(PurchaseConfirm, CancelOrATapBesideTheBoxBuysNothing) {
  for (const char* away : {"BuyCancelButton", "BuyConfirmPanel"}) {
    SCOPED_TRACE(away);
    GarageRun run({{"TheCarSelectorNumberSave", 1}});
    ScoreManager::Coins = 3000;
    run.Frame();
    run.Frame([](Game& g) { g.ClickWidget("MooseButton"); });
    run.Frame([&](Game& g) { g.ClickWidget(away); });
    EXPECT_FALSE(run.Active("BuyConfirmPanel"));
    EXPECT_FALSE(run.First<CarsUnlock>().bought(0));
    EXPECT_EQ(ScoreManager::Coins, 3000);
    EXPECT_EQ(run.store().GetInt("MooseNumberSave", -1), 0);
  }
  ScoreManager::Coins = 0;
}

}  // namespace
}  // namespace bw::test
