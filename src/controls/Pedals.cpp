#include "controls/Pedals.h"

#include "controls/CarSelect.h"
#include "controls/CarUserControl.h"
#include "platform/scene/Scene.h"

namespace bw {

namespace {
using FindInput = DriveInput* (*)(SceneObject&);
template <class T>
DriveInput* Find(SceneObject& o) {
  return o.Find<T>();
}
// The input class of each dispatch number. The Hawk's class has none.
constexpr FindInput kDispatchTable[] = {
    &Find<CarUserControl>,         &Find<TapirCarUserControl>,    &Find<DarkStoatUserController>,
    &Find<IbexCarUserController>,  &Find<GeckoCarUserControl>,    &Find<BadgerCarUserController>,
    &Find<BisonCarUserController>, &Find<HeronCarUserController>, &Find<MooseCarUserController>};
}  // namespace

template <class Self, int32_t P>
void PedalT<Self, P>::OnCreate() {
  if (!instance) instance.Reset(static_cast<Self*>(this));
}

template <class Self, int32_t P>
void PedalT<Self, P>::OnSceneStart() {
  theCarSelect.Reset(scene().template FindFirst<CarSelect>());
}

template <class Self, int32_t P>
void PedalT<Self, P>::SetPlayer(SceneObject& player) {
  static_assert(std::size(kDispatchTable) == kDispatchCount);
  for (size_t i = 0; i < kDispatchCount; ++i) inputs_[i].Reset(kDispatchTable[i](player));
}

template <class Self, int32_t P>
void PedalT<Self, P>::Dispatch(int32_t pedalState) {
  if (!theCarSelect) return;
  const int32_t n = theCarSelect->CarSelectNumber;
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

}  // namespace bw
