// Makes the car chosen in the garage the only active car of a level, and keeps the control
// dispatch number by which the pedals address that car's input component.
#pragma once

#include <array>
#include <cstdint>

#include "platform/scene/Described.h"
#include "vehicle/CarRoster.h"

namespace bw {

class CarSelect final : public Component {
 public:
  static void Describe(ClassBuilder<CarSelect>& c);
  static constexpr const char* kStoreKey = "TheCarSelectNumber";

  // The level's car objects by garage position, named in scenes by each car's level field.
  std::array<Ref<SceneObject>, kGarageCount> cars;
  // The dispatch number: one frame behind the activation.
  int32_t CarSelectNumber = 0;

  void OnSceneStart() override;
  void OnFrame() override;
};

}  // namespace bw
