/*
 * Registers the panel's fields and operations by name, looks up the scene's Bison controller at
 * scene start, and routes the three option operations through Pick, which keeps flags and
 * highlights in step.
 */
#include "garage/BisonUI.h"

#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"
#include "vehicle/CarController.h"

namespace bw {

void BisonUI::Describe(ClassBuilder<BisonUI>& c) {
  c.Field("TopSpeedSelect", &BisonUI::TopSpeedSelect)
      .Required()
      .Field("AccSelect", &BisonUI::AccSelect)
      .Required()
      .Field("NitroSelect", &BisonUI::NitroSelect)
      .Required()
      .Field("TopSpeed", &BisonUI::TopSpeed)
      .Field("Acc", &BisonUI::Acc)
      .Field("Nitro", &BisonUI::Nitro)
      .Field("speedToIncrease", &BisonUI::speedToIncrease)
      .Op("BisonTopSpeed", &BisonUI::BisonTopSpeed)
      .Op("BisonAcceleration", &BisonUI::BisonAcceleration)
      .Op("BisonNitro", &BisonUI::BisonNitro)
      .Op("Upgrade", &BisonUI::Upgrade);
}
BW_REGISTER_COMPONENT(BisonUI);

void BisonUI::OnSceneStart() {
  theBisonCar.Reset(scene().FindFirst<BisonCarController>());
}

void BisonUI::Pick(size_t option) {
  // Rewrites all three options, so the earlier pick needs no remembering: Pick(1) leaves TopSpeed
  // false, Acc true and Nitro false.
  for (size_t i = 0; i < kOptions.size(); ++i) {
    this->*kOptions[i].flag = i == option;
    // The flag is set before this check, so an empty highlight reference does not lose the pick.
    if (SceneObject* o = (this->*kOptions[i].highlight).get()) o->SetActive(i == option);
  }
}

}  // namespace bw
