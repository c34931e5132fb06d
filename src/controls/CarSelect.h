// Makes the car chosen in the garage the only active car of a level, and keeps the control
// dispatch number by which the pedals address that car's input component.
#pragma once

#include <cstdint>

#include "platform/scene/ClassRegistry.h"

namespace bw {

class CarSelect final : public Component {
 public:
  static void Describe(ClassBuilder<CarSelect>& c);
  static constexpr const char* kStoreKey = "TheCarSelectNumber";

  Ref<SceneObject> TheTapirCar;
  Ref<SceneObject> darkStoat;
  Ref<SceneObject> ibexCar;
  Ref<SceneObject> GeckoCar;
  Ref<SceneObject> BisonCar;
  Ref<SceneObject> HeronCar;
  Ref<SceneObject> theMooseCar;
  Ref<SceneObject> badgerCar;
  // The dispatch number: one frame behind the activation.
  int32_t CarSelectNumber = 0;

  void OnSceneStart() override;
  void OnFrame() override;
};

}  // namespace bw
