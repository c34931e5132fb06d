// On a level's win panel: the level is won when the panel shows, and that unlocks the next level
// at once ("levelAt" raised to its build index, never lowered), whichever button the player takes
// next. The last level of the build list has no next one to unlock.
#pragma once

#include "platform/scene/Described.h"

namespace bw {

class LevelWon final : public Component {
 public:
  static void Describe(ClassBuilder<LevelWon>& c);

  void OnActivated() override;
};

}  // namespace bw
