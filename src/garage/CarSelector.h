// The garage menu: pages through the eight cars, shows the chosen car's model, information panel
// and buy panel, opens and closes the levels panel and starts a scene by name. The garage position
// is class-wide: it outlives scenes and the in-level activation reads it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "garage/ProgressKeys.h"
#include "platform/scene/Described.h"
#include "vehicle/CarRoster.h"

namespace bw {

class CarSelector final : public Component {
 public:
  static void Describe(ClassBuilder<CarSelector>& c);
  static constexpr int kCarCount = static_cast<int>(kGarageCount);
  static constexpr int32_t kLastPosition = kCarCount - 1;

  // Garage position 0 to 7 (Bison, Moose, Heron, Gecko, Badger, Tapir, Ibex, Stoat); lives from
  // program start to end, 0 at start. Kept in range by the per-frame step only.
  static inline int32_t CarSelectorNumber = 0;

  // Car models, information panels and buy panels, each by garage position, named in scenes by
  // the roster's fields for them.
  using PerCar = std::array<Ref<SceneObject>, kGarageCount>;
  PerCar models, panels, buyPanels;
  Ref<SceneObject> theLevelsPanel;

  void OnSceneStart() override;
  void OnFrame() override;

  // Button operations. Paging has no bound check: the next per-frame step clamps.
  void NextCar();
  void PrevCar();
  void Button(const std::string& sceneName);
  void LevelsPanel();
  void mainMenu();
};

}  // namespace bw
