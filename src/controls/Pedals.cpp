/*
 * Passes a pedal's state to the input component of the car in play. A car's input component calls
 * SetPlayer, which fills one slot for each dispatch number; Dispatch then picks the slot by
 * CarSelect's current number. Until both are in place, a press does nothing.
 */
#include "controls/Pedals.h"

#include "controls/CarSelect.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/ClassState.h"
#include "platform/scene/Scene.h"
#include "vehicle/DriveInput.h"

namespace bw {

namespace {
// The live input component of `player` that takes dispatch number `n`.
DriveInput* FindInput(SceneObject& player, size_t n) {
  for (auto& c : player.components())
    if (auto* d = dynamic_cast<DriveInput*>(c.get());
        d && !c->destroyed() && d->dispatchNumber() == static_cast<int32_t>(n))
      return d;
  return nullptr;
}
}  // namespace

template <class Self, int32_t P>
void PedalT<Self, P>::OnCreate() {
  // The first pedal created stays the instance while it lives; later ones don't replace it.
  if (!instance) instance.Reset(static_cast<Self*>(this));
}

template <class Self, int32_t P>
void PedalT<Self, P>::OnSceneStart() {
  theCarSelect.Reset(scene().template FindFirst<CarSelect>());
}

template <class Self, int32_t P>
void PedalT<Self, P>::SetPlayer(SceneObject& player) {
  // Every slot is rewritten, so numbers the new player doesn't take become empty instead of
  // keeping the previous car's input.
  for (size_t i = 0; i < kDispatchCount; ++i) inputs_[i].Reset(FindInput(player, i));
}

template <class Self, int32_t P>
void PedalT<Self, P>::Dispatch(int32_t pedalState) {
  if (!theCarSelect) return;
  const int32_t n = theCarSelect->CarSelectNumber;
  // The number may come from the store, so it is checked before it is used as an index.
  if (n < 0 || n >= static_cast<int32_t>(kDispatchCount)) return;
  DriveInput* target = inputs_[static_cast<size_t>(n)].get();
  if (!target) return;
  if (pedalState > 0)
    target->forward();
  else if (pedalState < 0)
    target->backward();
  else
    target->PointerUP();
}

template class PedalT<ForwardButton, 1>;
template class PedalT<BackButton, -1>;
BW_REGISTER_COMPONENT(ForwardButton);
BW_REGISTER_COMPONENT(BackButton);
// A game made while another's pedals live (a replay beside the race) registers its own.
BW_CLASS_STATE_RESET([] {
  ForwardButton::instance.Reset();
  BackButton::instance.Reset();
});
BW_CLASS_STATE_KEPT(ForwardButton::instance);
BW_CLASS_STATE_KEPT(BackButton::instance);

}  // namespace bw
