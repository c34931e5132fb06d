#include "garage/CarSelector.h"

#include <algorithm>
#include <limits>

#include "garage/SceneNavigation.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/ClassState.h"
#include "platform/scene/Scene.h"
#include "platform/store/ProgressStore.h"

namespace bw {

using C = CarSelector;

namespace {
constexpr C::PerCar C::*kGroups[] = {&C::models, &C::panels, &C::buyPanels};
}  // namespace

void CarSelector::Describe(ClassBuilder<CarSelector>& c) {
  // Declaration order: models, information panels, the levels panel, buy panels.
  auto group = [&](C::PerCar C::*member, std::string_view CarRow::*field) {
    for (int p = 0; p < kCarCount; ++p)
      c.Field(std::string(CarAtGarage(p)->*field), member, static_cast<size_t>(p)).Required();
  };
  group(&C::models, &CarRow::modelField);
  group(&C::panels, &CarRow::panelField);
  c.Field("theLevelsPanel", &C::theLevelsPanel).Required();
  group(&C::buyPanels, &CarRow::buyField);
  c.Op("NextCar", &C::NextCar)
      .Op("PrevCar", &C::PrevCar)
      .Op("Button", &C::Button)
      .Op("LevelsPanel", &C::LevelsPanel)
      .Op("mainMenu", &C::mainMenu);
}
BW_REGISTER_COMPONENT(CarSelector);
BW_CLASS_STATE_RESET([] { CarSelector::CarSelectorNumber = 0; });
BW_CLASS_STATE_KEPT(CarSelector::CarSelectorNumber);

void CarSelector::OnSceneStart() {
  // A missing key means the first car, not the position carried over from the last scene.
  CarSelectorNumber = 0;
  ProgressStore& store = *scene().services().store;
  if (store.HasKey(kGaragePositionKey)) CarSelectorNumber = store.GetInt(kGaragePositionKey);
}

void CarSelector::OnFrame() {
  CarSelectorNumber = std::clamp(CarSelectorNumber, int32_t{0}, kLastPosition);
  scene().services().store->SetInt(kGaragePositionKey, CarSelectorNumber);
  for (PerCar C::*group : kGroups)
    for (int p = 0; p < kCarCount; ++p)
      if (SceneObject* o = (this->*group)[static_cast<size_t>(p)].get())
        o->SetActive(p == CarSelectorNumber);
}

// Saturating at the ends of the integer range only, where a stored position of that size would
// otherwise overflow before the first clamp.
void CarSelector::NextCar() {
  if (CarSelectorNumber < std::numeric_limits<int32_t>::max()) ++CarSelectorNumber;
}

void CarSelector::PrevCar() {
  if (CarSelectorNumber > std::numeric_limits<int32_t>::min()) --CarSelectorNumber;
}

void CarSelector::Button(const std::string& sceneName) {
  LoadSceneAtNormalSpeed(scene().services(), sceneName);
}

void CarSelector::LevelsPanel() {
  if (SceneObject* panel = theLevelsPanel.get()) panel->SetActive(true);
}

void CarSelector::mainMenu() {
  if (SceneObject* panel = theLevelsPanel.get()) panel->SetActive(false);
}

}  // namespace bw
