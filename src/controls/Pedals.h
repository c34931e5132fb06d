// The on-screen pedals: the accelerator ForwardButton and the brake BackButton, which also
// reverses. Each car's input component registers its car with both pedals when it is enabled; a
// press or release sets the pedal state of the registered input component that the scene's
// CarSelect dispatch number names.
#pragma once

#include <array>
#include <cstdint>

#include "platform/scene/Described.h"
#include "vehicle/CarRoster.h"

namespace bw {

class CarSelect;
class DriveInput;

template <class Self, int32_t PressValue>
class PedalT : public Component {
 public:
  static void Describe(ClassBuilder<Self>&) {}

  // The registered pedal of this kind: the first one created while none lives; it outlives
  // scenes and empties when its scene is unloaded.
  static inline Ref<Self> instance;
  // Input components by dispatch number (the roster's).
  static constexpr size_t kDispatchCount = ::bw::kDispatchCount;

  // Holds the input components of `player`'s car, one slot per input class.
  void SetPlayer(SceneObject& player);
  DriveInput* registered(size_t dispatchNumber) const { return inputs_[dispatchNumber].get(); }

  void OnCreate() override;
  void OnSceneStart() override;
  void OnPointerDown() override { Dispatch(PressValue); }
  bool PressedByFinger() const override { return true; }
  void OnPointerUp() override { Dispatch(0); }

 private:
  void Dispatch(int32_t pedalState);

  Ref<CarSelect> theCarSelect;
  std::array<Ref<DriveInput>, kDispatchCount> inputs_;
};

class ForwardButton final : public PedalT<ForwardButton, 1> {};
class BackButton final : public PedalT<BackButton, -1> {};

}  // namespace bw
