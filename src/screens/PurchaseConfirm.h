// The question before a car is bought: a buy button asks it (Ask with the car's unlock name,
// "Moose"), the panel shows the price and what the balance will be after it, and only its Buy
// button makes the purchase (CarsUnlock's, as a tap on the car's own button once did); Cancel,
// or a tap beside the box, leaves everything as it was.
#pragma once

#include <string>

#include "platform/scene/Described.h"
#include "platform/ui/Widgets.h"

namespace bw {

class CarsUnlock;

class PurchaseConfirm final : public Component {
 public:
  static void Describe(ClassBuilder<PurchaseConfirm>& c);

  Ref<SceneObject> panel;  // hidden until asked
  Ref<Label> question;     // "Buy the Moose for 2,500 coins?"
  Ref<Label> balanceText;  // "Balance after: 500 coins"
  Ref<CarsUnlock> unlock;

  void Ask(const std::string& car);
  void Confirm();
  void Cancel();

 private:
  int asked_ = -1;  // the car on sale asked about (CarOnSale order), -1 for none
};

}  // namespace bw
