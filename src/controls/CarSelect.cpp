/*
 * Loads the stored dispatch number when the scene starts, then each frame stores it, derives it
 * again from the active cars and switches the cars to match the garage's choice. The choice comes
 * from the static CarSelector::CarSelectorNumber, a garage position, while the pedals use the
 * dispatch number.
 */
#include "controls/CarSelect.h"

#include "garage/CarSelector.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/store/ProgressStore.h"

namespace bw {

namespace {
// The garage positions of the level's cars in rising dispatch order: the order in which the
// active cars are tested (the last wins).
constexpr std::array<int32_t, kGarageCount> kByDispatch = [] {
  std::array<int32_t, kGarageCount> order{};
  size_t n = 0;
  for (int32_t d = 0; d < static_cast<int32_t>(kDispatchCount); ++d)
    for (const CarRow& row : kCarRoster)
      if (row.dispatch == d && row.garage >= 0) order[n++] = row.garage;
  return order;
}();
}  // namespace

void CarSelect::Describe(ClassBuilder<CarSelect>& c) {
  for (int32_t g = 0; g < static_cast<int32_t>(kGarageCount); ++g)
    c.Field(std::string(CarAtGarage(g)->levelField), &CarSelect::cars, static_cast<size_t>(g))
        .Required();
  c.Field("CarSelectNumber", &CarSelect::CarSelectNumber);
}
BW_REGISTER_COMPONENT(CarSelect);

void CarSelect::OnSceneStart() {
  ProgressStore& store = *scene().services().store;
  if (store.HasKey(kStoreKey)) CarSelectNumber = store.GetInt(kStoreKey);
}

void CarSelect::OnFrame() {
  // Saving comes before the scan, and the scan before the switch, so a new car's number is read
  // one frame after the switch and stored a frame later.
  scene().services().store->SetInt(kStoreKey, CarSelectNumber);

  // With no car active the number keeps its value.
  for (int32_t g : kByDispatch)
    if (SceneObject* car = cars[static_cast<size_t>(g)].get(); car && car->IsActive())
      CarSelectNumber = CarAtGarage(g)->dispatch;

  const int32_t g = CarSelector::CarSelectorNumber;
  // A choice outside the garage leaves the cars as they are.
  if (g < 0 || g >= static_cast<int32_t>(kGarageCount)) return;
  for (size_t i = 0; i < kGarageCount; ++i)
    if (SceneObject* car = cars[i].get()) car->SetActive(static_cast<int32_t>(i) == g);
}

}  // namespace bw
