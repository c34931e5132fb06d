// The Bison's upgrade panel: the player picks exactly one of top speed, acceleration and nitro,
// the picked one is highlighted, and `Upgrade` is offered for it. What an upgrade does is not
// decided yet, so `Upgrade` changes nothing: no coins, no car value, no stored key.
#pragma once

#include <array>

#include "platform/scene/Described.h"

namespace bw {

class BisonCarController;

class BisonUI final : public Component {
 public:
  static void Describe(ClassBuilder<BisonUI>& c);

  // Highlights shown while their option is picked.
  Ref<SceneObject> TopSpeedSelect, AccSelect, NitroSelect;
  // The picked option; at most one is true once the player has picked.
  bool TopSpeed = false, Acc = false, Nitro = false;
  float speedToIncrease = 0;  // the amount an upgrade will add; unused until upgrades exist

  void OnSceneStart() override;

  void BisonTopSpeed() { Pick(0); }
  void BisonAcceleration() { Pick(1); }
  void BisonNitro() { Pick(2); }
  void Upgrade() {}

  // The upgradable car's controller in this scene, if there is one; empty otherwise.
  BisonCarController* bisonCar() const { return theBisonCar.get(); }

 private:
  struct Option {
    Ref<SceneObject> BisonUI::*highlight;
    bool BisonUI::*flag;
  };
  static constexpr std::array<Option, 3> kOptions = {
      {{&BisonUI::TopSpeedSelect, &BisonUI::TopSpeed},
       {&BisonUI::AccSelect, &BisonUI::Acc},
       {&BisonUI::NitroSelect, &BisonUI::Nitro}}};
  void Pick(size_t option);

  Ref<BisonCarController> theBisonCar;
};

}  // namespace bw
