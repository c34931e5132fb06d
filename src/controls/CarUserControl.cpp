#include "controls/CarUserControl.h"

#include "controls/Pedals.h"
#include "platform/core/Format.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Widgets.h"

namespace bw {

const char* SpeedLabelFieldName(SpeedLabel label) {
  static constexpr const char* kNames[] = {nullptr, "CurrentSpeedText", "CurrentText",
                                           "Currenttext"};
  return kNames[static_cast<int>(label)];
}

template <class Self, class C, SpeedLabel L, bool N>
void CarUserControlT<Self, C, L, N>::Describe(ClassBuilder<Self>& c) {
  using B = CarUserControlT<Self, C, L, N>;
  if constexpr (L != SpeedLabel::None) c.Field(SpeedLabelFieldName(L), &B::speedText).Required();
  if constexpr (N) c.Field("TimeToCount", &B::TimeToCount).Field("timerCount", &B::timerCount);
  c.Validate([](const Self& input, CheckReport& report) {
    if (!input.object().template Find<C>())
      report.Error("", "an input component drives the car controller on its own object: '" +
                           input.object().Path() + "' has no " +
                           ClassRegistry::Get().Find(typeid(C))->name);
  });
}

template <class Self, class C, SpeedLabel L, bool N>
void CarUserControlT<Self, C, L, N>::OnCreate() {
  car_.Reset(object().template Find<C>());
}

template <class Self, class C, SpeedLabel L, bool N>
void CarUserControlT<Self, C, L, N>::OnSceneStart() {
  // The pedals dispatch to this car's input components from now on.
  if (BackButton* b = BackButton::instance.get()) b->SetPlayer(object());
  if (ForwardButton* f = ForwardButton::instance.get()) f->SetPlayer(object());
}

template <class Self, class C, SpeedLabel L, bool N>
void CarUserControlT<Self, C, L, N>::OnPhysicsStep() {
  const Input& in = *scene().services().input;
  const float steering = in.Axis("Horizontal");
  const float handbrake = in.Axis("Jump");
  const float pedal = static_cast<float>(input);
  if (C* car = car_.get()) car->Move(steering, pedal, pedal, handbrake);
}

template <class Self, class C, SpeedLabel L, bool N>
void CarUserControlT<Self, C, L, N>::OnFrame() {
  if constexpr (L != SpeedLabel::None) {
    if (Label* label = speedText.get(); label && car_)
      label->SetText(FormatBlankRounded(car_->speed));
  }
  if constexpr (N) RunNitro();
}

template <class Self, class C, SpeedLabel L, bool N>
void CarUserControlT<Self, C, L, N>::RunNitro() {
  if constexpr (N) {
    C* car = car_.get();
    if (!car) return;
    if (timerCount) {
      TimeToCount -= scene().time().deltaTime();
      car->m_FullTorqueOverAllWheels = kBoostTorque;
      car->m_Topspeed = kBoostTopspeed;
    }
    if (TimeToCount <= 0) {
      TimeToCount = kBoostSeconds;
      timerCount = false;
      car->m_FullTorqueOverAllWheels = kNormalTorque;
      car->m_Topspeed = kNormalTopspeed;
    }
  }
}

template <class Self, class C, SpeedLabel L, bool N>
void CarUserControlT<Self, C, L, N>::OnVolumeEntered(const Collider& other) {
  if constexpr (N) {
    if (other.object().tag() == "Nitro") timerCount = true;
  }
}

template class CarUserControlT<CarUserControl, CarController>;
template class CarUserControlT<TapirCarUserControl, TapirCarController,
                               SpeedLabel::CurrentSpeedText>;
template class CarUserControlT<DarkStoatUserController, DarkStoatCarController,
                               SpeedLabel::CurrentText>;
template class CarUserControlT<IbexCarUserController, IbexCarController, SpeedLabel::CurrentText>;
template class CarUserControlT<GeckoCarUserControl, GeckoCarController, SpeedLabel::Currenttext>;
template class CarUserControlT<BadgerCarUserController, BadgerCarController,
                               SpeedLabel::CurrentText>;
template class CarUserControlT<BisonCarUserController, BisonCarController, SpeedLabel::None, true>;
template class CarUserControlT<HeronCarUserController, HeronCarController,
                               SpeedLabel::CurrentSpeedText>;
template class CarUserControlT<MooseCarUserController, MooseCarController,
                               SpeedLabel::CurrentSpeedText>;
template class CarUserControlT<HawkCarUserController, HawkCarController>;

BW_REGISTER_COMPONENT(CarUserControl);
BW_REGISTER_COMPONENT(TapirCarUserControl);
BW_REGISTER_COMPONENT(DarkStoatUserController);
BW_REGISTER_COMPONENT(IbexCarUserController);
BW_REGISTER_COMPONENT(GeckoCarUserControl);
BW_REGISTER_COMPONENT(BadgerCarUserController);
BW_REGISTER_COMPONENT(BisonCarUserController);
BW_REGISTER_COMPONENT(HeronCarUserController);
BW_REGISTER_COMPONENT(MooseCarUserController);
BW_REGISTER_COMPONENT(HawkCarUserController);

}  // namespace bw
