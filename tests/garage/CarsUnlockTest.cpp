// Car purchases on the shipped Menu scene: the buy buttons follow the balance against the price
// table, a purchase sets the flag, hides the lock and lowers the balance, and both reach the store
// before the frame's commit.
#include "GarageHarness.h"
#include "garage/CarsUnlock.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/UiLayout.h"

namespace bw::test {
namespace {

// The cars on sale, as the roster lists them.
std::vector<CarRow> CarsOnSale() {
  std::vector<CarRow> cars;
  for (size_t i = 0; i < kCarsOnSale; ++i) cars.push_back(CarOnSale(i));
  return cars;
}

// A purchase as the buy button's click calls it.
void Press(CarsUnlock& unlock, const char* op) {
  unlock.classInfo()->FindOp(op)->invoke(unlock, "");
}

std::string BuyButton(const CarRow& car) {
  return std::string(car.unlockName) + "Button";
}

bool Interactable(GarageRun& run, const std::string& button) {
  return run.Object(button).Find<Button>()->interactable();
}

TEST(CarsUnlock, BuyButtonsAreEnabledExactlyWhileTheBalanceCoversThePrice) {
  const int32_t prices[] = {2500, 3500, 5500, 8500, 16000, 19000, 25000};
  ASSERT_EQ(kCarsOnSale, std::size(prices));
  for (size_t i = 0; i < kCarsOnSale; ++i) EXPECT_EQ(CarOnSale(i).price, prices[i]);

  GarageRun run;
  run.Frame();
  for (const CarRow& priced : CarsOnSale())
    for (int32_t balance : {priced.price - 1, priced.price, priced.price + 1}) {
      SCOPED_TRACE(std::string(priced.name) + " at " + std::to_string(balance));
      ScoreManager::Coins = balance;
      run.Frame();
      for (const CarRow& car : CarsOnSale())
        EXPECT_EQ(Interactable(run, BuyButton(car)), balance >= car.price) << car.name;
    }
  ScoreManager::Coins = 0;
  run.Frame();
  for (const CarRow& car : CarsOnSale()) EXPECT_FALSE(Interactable(run, BuyButton(car)));
}

TEST(CarsUnlock, BuyingTheMooseWith3000LeavesFiveHundredAndStoresBothInTheSameFrame) {
  GarageRun run({{"TheCarSelectorNumberSave", 1}, {"SaveCoins", 3000}});
  ScoreManager::Coins = 3000;
  run.Frame();
  ASSERT_TRUE(Interactable(run, "MooseButton"));

  run.Frame([&](Game& g) {
    g.ClickWidget("MooseButton");
    EXPECT_EQ(ScoreManager::Coins, 3000) << "the buy button only asks";
    g.ClickWidget("BuyConfirmButton");
    // Both halves are set, uncommitted, before any per-frame step has run.
    EXPECT_EQ(ScoreManager::Coins, 500);
    EXPECT_EQ(run.store().GetInt("MooseNumberSave"), 1);
    EXPECT_EQ(run.store().GetInt("SaveCoins"), 500);
    EXPECT_FALSE(run.Active("MooseObject"));
  });
  for (const CarRow& car : CarsOnSale())
    EXPECT_FALSE(Interactable(run, BuyButton(car))) << car.name;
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

TEST(CarsUnlock, ABoughtCarIsNotChargedAgainAndATapWithAStaleButtonCannotOverdraw) {
  GarageRun run({{"MooseNumberSave", 1}});
  run.Frame();
  CarsUnlock& unlock = run.First<CarsUnlock>();

  ScoreManager::Coins = 6000;
  Press(unlock, "MooseButt");  // the button still enabled for a car already bought
  EXPECT_EQ(ScoreManager::Coins, 6000);
  EXPECT_EQ(unlock.unlocked[0], 1);

  // Two taps before the buttons follow the new balance: the first buys, the second charges
  // nothing, and a tap on a car not covered takes nothing either.
  ScoreManager::Coins = 6000;
  Press(unlock, "HeronButt");
  Press(unlock, "HeronButt");
  EXPECT_EQ(ScoreManager::Coins, 2500);
  Press(unlock, "geckoButt");
  EXPECT_EQ(ScoreManager::Coins, 2500);
  EXPECT_FALSE(unlock.bought(2));
}

// A finger on the menu as the window gives it: down and up at a screen point, on whatever is on
// top there.
void Tap(GarageRun& run, float x, float y, int width, int height) {
  UiLayout layout;
  layout.Build(run.scene(), width, height);
  PointerRouter fingers;
  fingers.Down(1, x, y, layout, run.scene());
  fingers.Up(1, run.scene());
}

// The middle of a widget on the screen.
std::pair<float, float> Middle(GarageRun& run, const std::string& name, int width, int height) {
  UiLayout layout;
  layout.Build(run.scene(), width, height);
  const UiItem* item = layout.Find(run.Object(name));
  EXPECT_TRUE(item) << name;
  if (!item) return {-1, -1};
  return {item->rect.x + item->rect.width / 2, item->rect.y + item->rect.height / 2};
}

TEST(CarsUnlock, ALockedCarCannotBeRacedUntilItIsBought) {
  for (auto [width, height] : {std::pair{1280, 720}, {2400, 1080}}) {
    for (size_t i = 0; i < kCarsOnSale; ++i) {
      const CarRow& car = CarOnSale(i);
      SCOPED_TRACE(std::string(car.name) + " at " + std::to_string(width));
      GarageRun run({{"TheCarSelectorNumberSave", int32_t(i + 1)}});
      run.Frame();
      auto [x, y] = Middle(run, "LevelsButton", width, height);
      // The lock covers the race button: a tap there, with or without the coins, races nothing.
      Tap(run, x, y, width, height);
      run.Frame();
      EXPECT_FALSE(run.Active("LevelsPanel"));
      // With the price in hand the tap there asks first; the confirmation's Buy buys the car,
      // and from then on it races.
      ScoreManager::Coins = car.price;
      run.Frame();
      Tap(run, x, y, width, height);
      run.Frame();
      EXPECT_TRUE(run.Active("BuyConfirmPanel"));
      EXPECT_FALSE(run.First<CarsUnlock>().bought(i)) << "asked, not yet bought";
      auto [bx, by] = Middle(run, "BuyConfirmButton", width, height);
      Tap(run, bx, by, width, height);
      run.Frame();
      EXPECT_FALSE(run.Active("BuyConfirmPanel"));
      EXPECT_TRUE(run.First<CarsUnlock>().bought(i));
      EXPECT_EQ(ScoreManager::Coins, 0);
      EXPECT_FALSE(run.Active("LevelsPanel"));  // the tap that buys does not race as well
      Tap(run, x, y, width, height);
      run.Frame();
      EXPECT_TRUE(run.Active("LevelsPanel"));
    }
  }
}

TEST(CarsUnlock, TheOpenLevelsPanelKeepsTheGarageFromPagingToALockedCar) {
  GarageRun run;
  run.Frame();
  run.Frame([](Game& g) { g.ClickWidget("LevelsButton"); });
  ASSERT_TRUE(run.Active("LevelsPanel"));
  for (const char* paging : {"NextCar", "PrevCar"}) {
    SCOPED_TRACE(paging);
    // Every point of the paging button, the parts the levels box leaves uncovered included.
    UiLayout layout;
    layout.Build(run.scene(), 1280, 720);
    UiRect r = layout.Find(run.Object(paging))->rect;
    for (float y = r.y + 1; y < r.y + r.height; y += 8) Tap(run, r.x + r.width / 2, y, 1280, 720);
    run.Frame();
    EXPECT_EQ(CarSelector::CarSelectorNumber, 0);
  }
}

TEST(CarsUnlock, EveryPurchaseOperationBuysItsOwnCar) {
  const char* ops[] = {"MooseButt", "HeronButt", "geckoButt", "BadgerButt",
                       "TapirButt", "IbexButt",  "StoatButt"};
  for (size_t i = 0; i < kCarsOnSale; ++i) {
    const CarRow& car = CarOnSale(i);
    SCOPED_TRACE(std::string(car.name));
    GarageRun run;
    run.Frame();
    CarsUnlock& unlock = run.First<CarsUnlock>();
    ScoreManager::Coins = car.price + 7;
    Press(unlock, ops[i]);
    EXPECT_EQ(ScoreManager::Coins, 7);
    for (size_t k = 0; k < kCarsOnSale; ++k)
      EXPECT_EQ(unlock.bought(k), k == i) << CarOnSale(k).name;
    run.Frame();
    EXPECT_EQ(run.store().GetInt(car.saveKey), 1);
    EXPECT_FALSE(run.Active(std::string(car.unlockName) + "Object"));
  }
}

}  // namespace
}  // namespace bw::test
