#include "garage/CarsUnlock.h"

#include <string>

#include "platform/scene/Scene.h"
#include "platform/store/ProgressStore.h"
#include "race/ScoreManager.h"

namespace bw {

using U = CarsUnlock;

const std::array<U::Car, U::kCarCount> U::kCars = {{
    {"Moose", &U::MooseButton, &U::MooseSelectNumber, &U::MooseObject, 2500, "MooseNumberSave"},
    {"Heron", &U::HeronButton, &U::HeronSelectNumber, &U::HeronObject, 3500, "HeronNumberSave"},
    {"Gecko", &U::GeckoButton, &U::GeckoSelectNumber, &U::GeckoObject, 5500, "GeckoNumberSave"},
    {"Badger", &U::BadgerButton, &U::BadgerSelectNumber, &U::BadgerObject, 8500,
     "BadgerNumberSave"},
    {"Tapir", &U::TapirButton, &U::TapirSelectNumber, &U::TapirObject, 16000, "TapirNumberSave"},
    {"Ibex", &U::IbexButton, &U::IbexSelectNumber, &U::IbexObject, 19000, "IbexNumberSave"},
    {"Stoat", &U::StoatButton, &U::StoatSelectNumber, &U::StoatObject, 25000, "StoatNumberSave"},
}};

void CarsUnlock::Describe(ClassBuilder<CarsUnlock>& c) {
  // Declaration order: buy buttons, unlock numbers, lock objects.
  for (const Car& car : kCars) c.Field(std::string(car.name) + "Button", car.button).Required();
  for (const Car& car : kCars) c.Field(std::string(car.name) + "SelectNumber", car.number);
  for (const Car& car : kCars) c.Field(std::string(car.name) + "Object", car.lock).Required();
  c.Op("MooseButt", &U::MooseButt)
      .Op("HeronButt", &U::HeronButt)
      .Op("geckoButt", &U::geckoButt)
      .Op("BadgerButt", &U::BadgerButt)
      .Op("TapirButt", &U::TapirButt)
      .Op("IbexButt", &U::IbexButt)
      .Op("StoatButt", &U::StoatButt);
}
BW_REGISTER_COMPONENT(CarsUnlock);

void CarsUnlock::OnSceneStart() {
  const ProgressStore& store = *scene().services().store;
  for (const Car& car : kCars)
    if (store.HasKey(car.key)) this->*car.number = store.GetInt(car.key);
}

void CarsUnlock::OnFrame() {
  ProgressStore& store = *scene().services().store;
  for (const Car& car : kCars) store.SetInt(car.key, this->*car.number);
  for (const Car& car : kCars)
    if (this->*car.number == 1)
      if (SceneObject* lock = (this->*car.lock).get()) lock->SetActive(false);
  for (const Car& car : kCars)
    if (Button* b = (this->*car.button).get()) b->SetInteractable(ScoreManager::Coins >= car.price);
}

void CarsUnlock::Buy(size_t index) {
  const Car& car = kCars[index];
  int32_t& coins = ScoreManager::Coins;
  // A car is bought once: a buy button still reachable for an owned car charges nothing.
  if (bought(index)) return;
  // The buttons follow the balance only once a frame; a second tap in the same frame must not
  // take the balance below zero.
  if (coins < car.price) return;
  this->*car.number = 1;
  if (SceneObject* lock = (this->*car.lock).get()) lock->SetActive(false);
  coins -= car.price;
  // Both halves of the purchase go to the store now, so they reach it in this frame's one commit
  // together, whatever mirrors the balance in this scene.
  ProgressStore& store = *scene().services().store;
  store.SetInt(car.key, 1);
  store.SetInt(kSaveCoinsKey, coins);
}

}  // namespace bw
