/*
 * Puts a question between a buy button and the purchase. Ask turns an unlock name into an index
 * among the cars on sale, fills the texts and opens the panel; Confirm passes that index to
 * CarsUnlock, and Cancel forgets it. The index is the state the three share, so a Confirm with
 * nothing asked buys nothing.
 */
#include "screens/PurchaseConfirm.h"

#include "garage/CarsUnlock.h"
#include "platform/scene/ClassRegistry.h"
#include "race/ScoreManager.h"
#include "screens/MenuCards.h"
#include "vehicle/CarRoster.h"

namespace bw {

void PurchaseConfirm::Describe(ClassBuilder<PurchaseConfirm>& c) {
  c.Field("panel", &PurchaseConfirm::panel)
      .Field("question", &PurchaseConfirm::question)
      .Field("balanceText", &PurchaseConfirm::balanceText)
      .Field("unlock", &PurchaseConfirm::unlock)
      .Op("Ask", &PurchaseConfirm::Ask)
      .Op("Confirm", &PurchaseConfirm::Confirm)
      .Op("Cancel", &PurchaseConfirm::Cancel);
}
BW_REGISTER_COMPONENT(PurchaseConfirm);

void PurchaseConfirm::Ask(const std::string& car) {
  asked_ = -1;
  for (size_t i = 0; i < kCarsOnSale; ++i)
    if (car == CarOnSale(i).unlockName) asked_ = int(i);
  // An unknown name changes neither the texts nor the panel.
  if (asked_ < 0) return;
  const CarRow& row = CarOnSale(size_t(asked_));
  if (question)
    question->SetMessage("confirm.question",
                         {{"car", row.unlockName}, {"price", GroupedCoins(row.price)}});
  if (balanceText)
    balanceText->SetMessage("confirm.balance",
                            {{"coins", GroupedCoins(ScoreManager::Coins - row.price)}});
  if (panel) panel->SetActive(true);
}

void PurchaseConfirm::Confirm() {
  // The purchase comes first, because Cancel clears the index.
  if (asked_ >= 0 && unlock) unlock->Buy(size_t(asked_));
  Cancel();
}

void PurchaseConfirm::Cancel() {
  asked_ = -1;
  if (panel) panel->SetActive(false);
}

}  // namespace bw
