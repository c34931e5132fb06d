#include "garage/CarSelector.h"

#include <algorithm>
#include <limits>

#include "garage/SceneNavigation.h"
#include "platform/scene/Scene.h"
#include "platform/store/ProgressStore.h"

namespace bw {

using C = CarSelector;

// Models, information panels, buy panels: one row per kind, one column per garage position.
const std::array<C::Group, 3> C::kPerCarObjects = {{
    {&C::theBisonCar, &C::TheMooseCar, &C::theHeronCar, &C::theGeckoCar, &C::theBadgerCar,
     &C::theTapirCar, &C::theibexCar, &C::theStoatcar},
    {&C::TheBisonCarUI, &C::TheMooseCarUI, &C::theHeronCarUI, &C::TheGeckoCarUI, &C::TheBadgerCarUI,
     &C::TheTapirCarUI, &C::theIbexCarUI, &C::theStoatCarUI},
    {&C::BuyBisonCar, &C::BuyMooseCar, &C::buyHeronCar, &C::buyGeckoCar, &C::buyBadgerCar,
     &C::buyTapirCar, &C::buyIbexCar, &C::buyStoatCar},
}};

void CarSelector::Describe(ClassBuilder<CarSelector>& c) {
  static const char* const kNames[3][kCarCount] = {
      {"theBisonCar", "TheMooseCar", "theHeronCar", "theGeckoCar", "theBadgerCar", "theTapirCar",
       "theibexCar", "theStoatcar"},
      {"TheBisonCarUI", "TheMooseCarUI", "theHeronCarUI", "TheGeckoCarUI", "TheBadgerCarUI",
       "TheTapirCarUI", "theIbexCarUI", "theStoatCarUI"},
      {"BuyBisonCar", "BuyMooseCar", "buyHeronCar", "buyGeckoCar", "buyBadgerCar", "buyTapirCar",
       "buyIbexCar", "buyStoatCar"},
  };
  // Declaration order: models, information panels, the levels panel, buy panels.
  auto group = [&](int g) {
    for (int p = 0; p < kCarCount; ++p) c.Field(kNames[g][p], kPerCarObjects[g][p]).Required();
  };
  group(0);
  group(1);
  c.Field("theLevelsPanel", &C::theLevelsPanel).Required();
  group(2);
  c.Op("NextCar", &C::NextCar)
      .Op("PrevCar", &C::PrevCar)
      .Op("Button", &C::Button)
      .Op("LevelsPanel", &C::LevelsPanel)
      .Op("mainMenu", &C::mainMenu);
}
BW_REGISTER_COMPONENT(CarSelector);

void CarSelector::OnSceneStart() {
  // A missing key means the first car, not the position carried over from the last scene.
  CarSelectorNumber = 0;
  ProgressStore& store = *scene().services().store;
  if (store.HasKey(kGaragePositionKey)) CarSelectorNumber = store.GetInt(kGaragePositionKey);
}

void CarSelector::OnFrame() {
  CarSelectorNumber = std::clamp(CarSelectorNumber, int32_t{0}, kLastPosition);
  scene().services().store->SetInt(kGaragePositionKey, CarSelectorNumber);
  for (const Group& group : kPerCarObjects)
    for (int p = 0; p < kCarCount; ++p)
      if (SceneObject* o = (this->*group[p]).get()) o->SetActive(p == CarSelectorNumber);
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
