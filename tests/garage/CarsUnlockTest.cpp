// Car purchases on the shipped Menu scene: the buy buttons follow the balance against the price
// table, a purchase sets the flag, hides the lock and lowers the balance, and both reach the store
// before the frame's commit.
#include "GarageHarness.h"
#include "garage/CarsUnlock.h"

namespace bw::test {
namespace {

using Car = CarsUnlock::Car;

bool Interactable(GarageRun& run, const std::string& button) {
  return run.Object(button).Find<Button>()->interactable();
}

TEST(CarsUnlock, BuyButtonsAreEnabledExactlyWhileTheBalanceCoversThePrice) {
  const int32_t prices[] = {2500, 3500, 5500, 8500, 16000, 19000, 25000};
  for (size_t i = 0; i < CarsUnlock::kCarCount; ++i)
    EXPECT_EQ(CarsUnlock::kCars[i].price, prices[i]);

  GarageRun run;
  run.Frame();
  for (const Car& priced : CarsUnlock::kCars)
    for (int32_t balance : {priced.price - 1, priced.price, priced.price + 1}) {
      SCOPED_TRACE(std::string(priced.name) + " at " + std::to_string(balance));
      ScoreManager::Coins = balance;
      run.Frame();
      for (const Car& car : CarsUnlock::kCars)
        EXPECT_EQ(Interactable(run, std::string(car.name) + "Button"), balance >= car.price)
            << car.name;
    }
  ScoreManager::Coins = 0;
  run.Frame();
  for (const Car& car : CarsUnlock::kCars)
    EXPECT_FALSE(Interactable(run, std::string(car.name) + "Button"));
}

TEST(CarsUnlock, BuyingTheMooseWith3000LeavesFiveHundredAndStoresBothInTheSameFrame) {
  GarageRun run({{"TheCarSelectorNumberSave", 1}, {"SaveCoins", 3000}});
  ScoreManager::Coins = 3000;
  run.Frame();
  ASSERT_TRUE(Interactable(run, "MooseButton"));

  run.Frame([&](Game& g) {
    g.ClickWidget("MooseButton");
    // Both halves are set, uncommitted, before any per-frame step has run.
    EXPECT_EQ(ScoreManager::Coins, 500);
    EXPECT_EQ(run.store().GetInt("MooseNumberSave"), 1);
    EXPECT_EQ(run.store().GetInt("SaveCoins"), 500);
    EXPECT_FALSE(run.Active("MooseObject"));
  });
  for (const Car& car : CarsUnlock::kCars)
    EXPECT_FALSE(Interactable(run, std::string(car.name) + "Button")) << car.name;
  EXPECT_TRUE(run.First<CarsUnlock>().bought(0));

  run.Frames(2);
  EXPECT_FALSE(run.Active("MooseObject"));
  EXPECT_EQ(run.store().GetInt("MooseNumberSave"), 1);
  EXPECT_EQ(ScoreManager::Coins, 500);
}

TEST(CarsUnlock, OnlyAStoredOneUnlocks) {
  GarageRun run({{"MooseNumberSave", 1}, {"HeronNumberSave", 2}, {"GeckoNumberSave", -1}});
  run.Frame();
  EXPECT_FALSE(run.Active("MooseObject"));
  EXPECT_TRUE(run.Active("HeronObject"));
  EXPECT_TRUE(run.Active("GeckoObject"));
  // Stored values are mirrored back as they are, never reset.
  EXPECT_EQ(run.store().GetInt("HeronNumberSave"), 2);
  EXPECT_EQ(run.store().GetInt("GeckoNumberSave"), -1);
  EXPECT_EQ(run.store().GetInt("StoatNumberSave", -7), 0);
}

TEST(CarsUnlock, ABoughtCarIsChargedAgainButATapWithAStaleButtonCannotOverdraw) {
  GarageRun run({{"MooseNumberSave", 1}});
  run.Frame();
  CarsUnlock& unlock = run.First<CarsUnlock>();

  ScoreManager::Coins = 6000;
  unlock.MooseButt();  // the button still enabled for a car already bought
  EXPECT_EQ(ScoreManager::Coins, 3500);
  EXPECT_EQ(unlock.MooseSelectNumber, 1);

  // Two taps before the buttons follow the new balance: the second is not covered.
  ScoreManager::Coins = 3000;
  unlock.MooseButt();
  unlock.MooseButt();
  EXPECT_EQ(ScoreManager::Coins, 500);
}

TEST(CarsUnlock, EveryPurchaseOperationBuysItsOwnCar) {
  const char* ops[] = {"MooseButt", "HeronButt", "geckoButt", "BadgerButt",
                       "TapirButt", "IbexButt",  "StoatButt"};
  for (size_t i = 0; i < CarsUnlock::kCarCount; ++i) {
    const Car& car = CarsUnlock::kCars[i];
    SCOPED_TRACE(car.name);
    GarageRun run;
    run.Frame();
    CarsUnlock& unlock = run.First<CarsUnlock>();
    ScoreManager::Coins = car.price + 7;
    unlock.classInfo()->FindOp(ops[i])->invoke(unlock, "");
    EXPECT_EQ(ScoreManager::Coins, 7);
    for (size_t k = 0; k < CarsUnlock::kCarCount; ++k)
      EXPECT_EQ(unlock.bought(k), k == i) << CarsUnlock::kCars[k].name;
    run.Frame();
    EXPECT_EQ(run.store().GetInt(car.key), 1);
    EXPECT_FALSE(run.Active(std::string(car.name) + "Object"));
  }
}

}  // namespace
}  // namespace bw::test
