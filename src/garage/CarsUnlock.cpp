#include "garage/CarsUnlock.h"

#include <string>

#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/store/ProgressStore.h"
#include "race/ScoreManager.h"

namespace bw {

void CarsUnlock::Describe(ClassBuilder<CarsUnlock>& c) {
  // Declaration order: buy buttons, unlock numbers, lock objects, purchases.
  for (size_t i = 0; i < kCarsOnSale; ++i)
    c.Field(std::string(CarOnSale(i).unlockName) + "Button", &CarsUnlock::buttons, i).Required();
  for (size_t i = 0; i < kCarsOnSale; ++i)
    c.Field(std::string(CarOnSale(i).unlockName) + "SelectNumber", &CarsUnlock::unlocked, i);
  for (size_t i = 0; i < kCarsOnSale; ++i)
    c.Field(std::string(CarOnSale(i).unlockName) + "Object", &CarsUnlock::locks, i).Required();
  for (size_t i = 0; i < kCarsOnSale; ++i)
    c.Op(std::string(CarOnSale(i).unlockOp), [i](CarsUnlock& u) { u.Buy(i); });
  c.Field("raceButton", &CarsUnlock::raceButton);
}
BW_REGISTER_COMPONENT(CarsUnlock);

void CarsUnlock::OnSceneStart() {
  const ProgressStore& store = *scene().services().store;
  for (size_t i = 0; i < kCarsOnSale; ++i)
    if (store.HasKey(CarOnSale(i).saveKey)) unlocked[i] = store.GetInt(CarOnSale(i).saveKey);
}

void CarsUnlock::OnFrame() {
  ProgressStore& store = *scene().services().store;
  for (size_t i = 0; i < kCarsOnSale; ++i) store.SetInt(CarOnSale(i).saveKey, unlocked[i]);
  for (size_t i = 0; i < kCarsOnSale; ++i)
    if (unlocked[i] == 1)
      if (SceneObject* lock = locks[i].get()) lock->SetActive(false);
  for (size_t i = 0; i < kCarsOnSale; ++i)
    if (Button* b = buttons[i].get()) b->SetInteractable(ScoreManager::Coins >= CarOnSale(i).price);
  // A lock object shows only with its car: one showing means the car shown is locked.
  bool lockedShown = false;
  for (const Ref<SceneObject>& lock : locks)
    lockedShown = lockedShown || (lock && lock->IsActive());
  if (Button* race = raceButton.get()) race->SetInteractable(!lockedShown);
}

void CarsUnlock::Buy(size_t index) {
  const CarRow& car = CarOnSale(index);
  int32_t& coins = ScoreManager::Coins;
  // A car is bought once: a buy button still reachable for an owned car charges nothing.
  if (bought(index)) return;
  // The buttons follow the balance only once a frame; a second tap in the same frame must not
  // take the balance below zero.
  if (coins < car.price) return;
  unlocked[index] = 1;
  if (SceneObject* lock = locks[index].get()) lock->SetActive(false);
  coins -= car.price;
  // Both halves of the purchase go to the store now, so they reach it in this frame's one commit
  // together, whatever mirrors the balance in this scene.
  ProgressStore& store = *scene().services().store;
  store.SetInt(car.saveKey, 1);
  store.SetInt(kSaveCoinsKey, coins);
}

}  // namespace bw
