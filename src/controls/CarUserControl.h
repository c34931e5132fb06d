// The player's input components: once per physics step each hands its car controller the
// steering axis "Horizontal", the handbrake axis "Jump" and the pedal state that the on-screen
// pedals set; most also show the car's speed every frame, and the Bison's runs the nitro boost.
//
// The ten classes behave alike; CarUserControlT holds the behaviour and each class is a one-line
// final class whose template arguments name its controller, its speed label field and the nitro.
#pragma once

#include "controls/DriveInput.h"
#include "platform/scene/ClassRegistry.h"
#include "vehicle/CarController.h"

namespace bw {

class Label;

// The scene's name for an input class's speed label; None: the class shows no speed.
enum class SpeedLabel { None, CurrentSpeedText, CurrentText, Currenttext };
const char* SpeedLabelFieldName(SpeedLabel label);

template <class Self, class Controller, SpeedLabel LabelKind = SpeedLabel::None, bool Nitro = false>
class CarUserControlT : public DriveInput {
 public:
  static void Describe(ClassBuilder<Self>& c);

  void OnCreate() override;
  void OnSceneStart() override;
  void OnPhysicsStep() override;
  void OnFrame() override;
  void OnVolumeEntered(const Collider& other) override;

  Controller* car() const { return car_.get(); }
  Ref<Label> speedText;  // named in scenes by SpeedLabelFieldName(LabelKind)

  // The nitro boost (Bison only): time left and whether a boost runs.
  float TimeToCount = 0;
  bool timerCount = false;

  // The boost's values and the normal ones it returns to.
  static constexpr float kBoostTorque = 2300, kBoostTopspeed = 160;
  static constexpr float kNormalTorque = 1300, kNormalTopspeed = 150;
  static constexpr float kBoostSeconds = 5;

 private:
  void RunNitro();

  Ref<Controller> car_;
};

// clang-format off
class CarUserControl final : public CarUserControlT<CarUserControl, CarController> { public: int32_t dispatchNumber() const override { return 0; } };
class TapirCarUserControl final : public CarUserControlT<TapirCarUserControl, TapirCarController, SpeedLabel::CurrentSpeedText> { public: int32_t dispatchNumber() const override { return 1; } };
class DarkStoatUserController final : public CarUserControlT<DarkStoatUserController, DarkStoatCarController, SpeedLabel::CurrentText> { public: int32_t dispatchNumber() const override { return 2; } };
class IbexCarUserController final : public CarUserControlT<IbexCarUserController, IbexCarController, SpeedLabel::CurrentText> { public: int32_t dispatchNumber() const override { return 3; } };
class GeckoCarUserControl final : public CarUserControlT<GeckoCarUserControl, GeckoCarController, SpeedLabel::Currenttext> { public: int32_t dispatchNumber() const override { return 4; } };
class BadgerCarUserController final : public CarUserControlT<BadgerCarUserController, BadgerCarController, SpeedLabel::CurrentText> { public: int32_t dispatchNumber() const override { return 5; } };
class BisonCarUserController final : public CarUserControlT<BisonCarUserController, BisonCarController, SpeedLabel::None, true> { public: int32_t dispatchNumber() const override { return 6; } };
class HeronCarUserController final : public CarUserControlT<HeronCarUserController, HeronCarController, SpeedLabel::CurrentSpeedText> { public: int32_t dispatchNumber() const override { return 7; } };
class MooseCarUserController final : public CarUserControlT<MooseCarUserController, MooseCarController, SpeedLabel::CurrentSpeedText> { public: int32_t dispatchNumber() const override { return 8; } };
class HawkCarUserController final : public CarUserControlT<HawkCarUserController, HawkCarController> {};
// clang-format on

}  // namespace bw
