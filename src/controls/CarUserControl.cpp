/*
 * Carries the player's input to the car controller on the same object. At scene start the
 * component registers its object with both pedals, which then set its pedal state; each physics
 * step passes that state on with steering and handbrake. Speed text and nitro are compiled in only
 * for cars whose roster row asks for them, and the macro at the end creates and registers one
 * class for each row.
 */
#include "controls/CarUserControl.h"

#include <algorithm>

#include "controls/Pedals.h"
#include "platform/core/Format.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Widgets.h"

namespace bw {

template <class Self, class C, size_t R>
void CarUserControlT<Self, C, R>::Describe(ClassBuilder<Self>& c) {
  using B = CarUserControlT<Self, C, R>;
  if constexpr (kShowsSpeed) c.Field(std::string(kCar.speedLabel), &B::speedText).Required();
  if constexpr (kHasNitro)
    c.Field("TimeToCount", &B::TimeToCount).Field("timerCount", &B::timerCount);
  // The controller is looked up on the component's own object, so a missing one is reported at
  // this check; while driving, the methods would just do nothing.
  c.Validate([](const Self& input, CheckReport& report) {
    if (!input.object().template Find<C>())
      report.Error("", "an input component drives the car controller on its own object: '" +
                           input.object().Path() + "' has no " +
                           ClassRegistry::Get().Find(typeid(C))->name);
  });
}

template <class Self, class C, size_t R>
void CarUserControlT<Self, C, R>::OnCreate() {
  car_.Reset(object().template Find<C>());
}

template <class Self, class C, size_t R>
void CarUserControlT<Self, C, R>::OnSceneStart() {
  // The pedals dispatch to this car's input components from now on.
  if (BackButton* b = BackButton::instance.get()) b->SetPlayer(object());
  if (ForwardButton* f = ForwardButton::instance.get()) f->SetPlayer(object());
}

template <class Self, class C, size_t R>
void CarUserControlT<Self, C, R>::OnPhysicsStep() {
  const Input& in = *scene().services().input;
  // The on/off sources ease in; the rest (on-screen buttons, stick, tilt, autopilot) act at once.
  const float eased =
      keySteer_.Step(in.Axis("Horizontal", Input::Part::OnOff), scene().time().physicsStep);
  // The two sources add up, so the sum needs a limit: 0.8 from the stick and 0.5 from eased keys
  // give 1.3, cut to 1.
  const float steering =
      std::clamp(in.Axis("Horizontal", Input::Part::Direct) + eased, -1.0f, 1.0f);
  const float handbrake = in.Axis("Jump");
  const float pedal = static_cast<float>(input);
  C* car = car_.get();
  if (!car) return;
  // On the grid the pedals are ignored and the handbrake is fully on, but the wheels still steer.
  if (heldOnGrid)
    car->Move(steering, 0, 0, 1);
  else
    car->Move(steering, pedal, pedal, handbrake);
}

template <class Self, class C, size_t R>
void CarUserControlT<Self, C, R>::OnFrame() {
  if constexpr (kShowsSpeed) {
    if (Label* label = speedText.get(); label && car_)
      label->SetText(FormatBlankRounded(car_->speed));
  }
  if constexpr (kHasNitro) RunNitro();
}

// TimeToCount starts at 0 unless the scene sets it, so the first frame takes the second branch,
// which fills the timer and sets the normal torque and top speed.
template <class Self, class C, size_t R>
void CarUserControlT<Self, C, R>::RunNitro() {
  if constexpr (kHasNitro) {
    C* car = car_.get();
    if (!car) return;
    if (timerCount) {
      TimeToCount -= scene().time().deltaTime();
      car->m_FullTorqueOverAllWheels = kCar.nitro.boostTorque;
      car->m_Topspeed = kCar.nitro.boostTopspeed;
    }
    // Must follow the boost block: in the frame the time runs out, the normal values then
    // overwrite the boost values just set.
    if (TimeToCount <= 0) {
      TimeToCount = kCar.nitro.seconds;
      timerCount = false;
      car->m_FullTorqueOverAllWheels = kCar.nitro.normalTorque;
      car->m_Topspeed = kCar.nitro.normalTopspeed;
    }
  }
}

template <class Self, class C, size_t R>
void CarUserControlT<Self, C, R>::OnVolumeEntered(const Collider& other) {
  if constexpr (kHasNitro) {
    // Only sets the flag, so a second pickup during a boost does not lengthen it.
    if (other.object().tag() == "Nitro") timerCount = true;
  }
}

#define BW_DEFINE_CAR_INPUT(name, Controller, Input, ...)                \
  template class CarUserControlT<Input, Controller, RosterIndex(#name)>; \
  BW_REGISTER_COMPONENT(Input);
// Each row instantiates its template here, where the method bodies are visible, and registers its
// input class.
BW_CAR_ROSTER(BW_DEFINE_CAR_INPUT)
#undef BW_DEFINE_CAR_INPUT

}  // namespace bw
