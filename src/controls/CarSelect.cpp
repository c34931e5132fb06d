#include "controls/CarSelect.h"

#include "garage/CarSelector.h"
#include "platform/scene/Scene.h"
#include "platform/store/ProgressStore.h"

namespace bw {

namespace {
using CarField = Ref<SceneObject> CarSelect::*;

// The dispatch number of each car, in the order the active cars are tested (the last wins).
struct Dispatch {
  CarField car;
  int32_t number;
};
constexpr Dispatch kDispatch[] = {{&CarSelect::TheTapirCar, 1}, {&CarSelect::darkStoat, 2},
                                  {&CarSelect::ibexCar, 3},     {&CarSelect::GeckoCar, 4},
                                  {&CarSelect::badgerCar, 5},   {&CarSelect::BisonCar, 6},
                                  {&CarSelect::HeronCar, 7},    {&CarSelect::theMooseCar, 8}};

// The car of each garage position, which is also the order the flags are set in.
constexpr CarField kByGaragePosition[] = {
    &CarSelect::BisonCar,  &CarSelect::theMooseCar, &CarSelect::HeronCar, &CarSelect::GeckoCar,
    &CarSelect::badgerCar, &CarSelect::TheTapirCar, &CarSelect::ibexCar,  &CarSelect::darkStoat};
}  // namespace

void CarSelect::Describe(ClassBuilder<CarSelect>& c) {
  c.Field("TheTapirCar", &CarSelect::TheTapirCar)
      .Required()
      .Field("darkStoat", &CarSelect::darkStoat)
      .Required()
      .Field("ibexCar", &CarSelect::ibexCar)
      .Required()
      .Field("GeckoCar", &CarSelect::GeckoCar)
      .Required()
      .Field("BisonCar", &CarSelect::BisonCar)
      .Required()
      .Field("HeronCar", &CarSelect::HeronCar)
      .Required()
      .Field("theMooseCar", &CarSelect::theMooseCar)
      .Required()
      .Field("badgerCar", &CarSelect::badgerCar)
      .Required()
      .Field("CarSelectNumber", &CarSelect::CarSelectNumber);
}
BW_REGISTER_COMPONENT(CarSelect);

void CarSelect::OnSceneStart() {
  ProgressStore& store = *scene().services().store;
  if (store.HasKey(kStoreKey)) CarSelectNumber = store.GetInt(kStoreKey);
}

void CarSelect::OnFrame() {
  scene().services().store->SetInt(kStoreKey, CarSelectNumber);

  for (const Dispatch& d : kDispatch)
    if (SceneObject* car = (this->*d.car).get(); car && car->IsActive()) CarSelectNumber = d.number;

  const int32_t g = CarSelector::CarSelectorNumber;
  if (g < 0 || g >= static_cast<int32_t>(std::size(kByGaragePosition))) return;
  for (size_t i = 0; i < std::size(kByGaragePosition); ++i)
    if (SceneObject* car = (this->*kByGaragePosition[i]).get())
      car->SetActive(static_cast<int32_t>(i) == g);
}

}  // namespace bw
