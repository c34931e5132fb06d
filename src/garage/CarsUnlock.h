// Car purchases in the menu: owns the unlock flags of the cars on sale (1 means bought), hides
// each bought car's lock object, enables each buy button while the coin balance covers the car's
// price, and buys a car when its button is pressed; a car already bought is not charged again.
// The cars on sale are the roster's cars with a price, in garage order; the Bison is never sold.
// Each lock object covers the way into the races in the menu scene, and the race button is off
// while a locked car is shown, so a locked car cannot be raced.
#pragma once

#include <array>
#include <cstdint>

#include "platform/scene/Described.h"
#include "platform/ui/Widgets.h"
#include "vehicle/CarRoster.h"

namespace bw {

class CarsUnlock final : public Component {
 public:
  static void Describe(ClassBuilder<CarsUnlock>& c);

  // Per car on sale (CarOnSale order), named in scenes by the car's unlock name: its buy button
  // (MooseButton), its unlock flag (MooseSelectNumber) and its lock object (MooseObject).
  std::array<Ref<Button>, kCarsOnSale> buttons;
  std::array<int32_t, kCarsOnSale> unlocked{};
  std::array<Ref<SceneObject>, kCarsOnSale> locks;
  // The way into the races (the menu's Race button): off while the car shown is locked.
  Ref<Button> raceButton;

  void OnSceneStart() override;
  void OnFrame() override;

  bool bought(size_t car) const { return unlocked[car] == 1; }

  // The purchase (the car's unlock operation, MooseButt), as the confirmation's Buy makes it.
  void Buy(size_t car);
};

}  // namespace bw
