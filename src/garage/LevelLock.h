// The level-select screen: when its scene starts, disables the buttons of the levels beyond the
// highest unlocked one ("levelAt"). The button at list position k stands for level k + 1.
#pragma once

#include <vector>

#include "platform/scene/Described.h"
#include "platform/ui/Widgets.h"

namespace bw {

class LevelLock final : public Component {
 public:
  static void Describe(ClassBuilder<LevelLock>& c);

  std::vector<Ref<Button>> lvlButtons;  // in level order

  // Only disables: buttons of unlocked levels keep the state the scene gives them.
  void OnSceneStart() override;
};

}  // namespace bw
