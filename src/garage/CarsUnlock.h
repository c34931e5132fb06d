// Car purchases in the menu: owns the seven unlock flags (1 means bought), hides each bought car's
// lock object, enables each buy button while the coin balance covers the car's price, and buys a
// car when its button is pressed; a car already bought is not charged again. The Bison is never
// sold. Each lock object covers the way into the races in the menu scene, so a locked car cannot be
// raced.
#pragma once

#include <array>
#include <cstdint>

#include "platform/scene/ClassRegistry.h"
#include "platform/ui/Widgets.h"

namespace bw {

class CarsUnlock final : public Component {
 public:
  static void Describe(ClassBuilder<CarsUnlock>& c);
  static constexpr size_t kCarCount = 7;

  Ref<Button> MooseButton, HeronButton, GeckoButton, BadgerButton, TapirButton, IbexButton,
      StoatButton;
  int32_t MooseSelectNumber = 0, HeronSelectNumber = 0, GeckoSelectNumber = 0,
          BadgerSelectNumber = 0, TapirSelectNumber = 0, IbexSelectNumber = 0,
          StoatSelectNumber = 0;
  Ref<SceneObject> MooseObject, HeronObject, GeckoObject, BadgerObject, TapirObject, IbexObject,
      StoatObject;

  void OnSceneStart() override;
  void OnFrame() override;

  // Purchases, one per buy button.
  void MooseButt() { Buy(0); }
  void HeronButt() { Buy(1); }
  void geckoButt() { Buy(2); }
  void BadgerButt() { Buy(3); }
  void TapirButt() { Buy(4); }
  void IbexButt() { Buy(5); }
  void StoatButt() { Buy(6); }

  // One row per car on sale, in garage order (positions 1 to 7).
  struct Car {
    const char* name;
    Ref<Button> CarsUnlock::*button;
    int32_t CarsUnlock::*number;
    Ref<SceneObject> CarsUnlock::*lock;
    int32_t price;
    const char* key;
  };
  static const std::array<Car, kCarCount> kCars;

  bool bought(size_t car) const { return this->*kCars[car].number == 1; }

 private:
  void Buy(size_t car);
};

}  // namespace bw
