// The player's input components: once per physics step each hands its car controller the
// steering axis "Horizontal", the handbrake axis "Jump" and the pedal state that the on-screen
// pedals set; most also show the car's speed every frame, and the Bison's runs the nitro boost.
//
// The classes behave alike; CarUserControlT holds the behaviour, and each car of the roster has a
// final class whose row names its controller, its speed label field, its dispatch number and its
// nitro.
#pragma once

#include "controls/SteerEase.h"
#include "platform/scene/Described.h"
#include "vehicle/CarController.h"
#include "vehicle/CarRoster.h"
#include "vehicle/DriveInput.h"

namespace bw {

class Label;

template <class Self, class Controller, size_t Row>
class CarUserControlT : public DriveInput {
 public:
  static constexpr const CarRow& kCar = kCarRoster[Row];
  static constexpr bool kShowsSpeed = !kCar.speedLabel.empty();
  static constexpr bool kHasNitro = kCar.nitro.seconds > 0;

  static void Describe(ClassBuilder<Self>& c);

  void OnCreate() override;
  void OnSceneStart() override;
  void OnPhysicsStep() override;
  void OnFrame() override;
  void OnVolumeEntered(const Collider& other) override;
  int32_t dispatchNumber() const override { return kCar.dispatch; }

  Controller* car() const { return car_.get(); }
  Ref<Label> speedText;  // named in scenes by the row's speed label field

  // The nitro boost: time left and whether a boost runs.
  float TimeToCount = 0;
  bool timerCount = false;

 private:
  void RunNitro();

  Ref<Controller> car_;
  SteerEase keySteer_;  // the keys' and pad buttons' steering, eased in and out
};

#define BW_DECLARE_CAR_INPUT(name, Controller, Input, ...) \
  class Input final : public CarUserControlT<Input, Controller, RosterIndex(#name)> {};
BW_CAR_ROSTER(BW_DECLARE_CAR_INPUT)
#undef BW_DECLARE_CAR_INPUT

}  // namespace bw
