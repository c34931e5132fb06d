// The win and lose panels' Replay button: asks the app to show the race just run (in a window,
// through the replay cameras; the game goes on from the panel afterwards).
#pragma once

#include "platform/scene/Described.h"

namespace bw {

class RaceReplay final : public Component {
 public:
  static void Describe(ClassBuilder<RaceReplay>& c);
  void ShowReplay();
};

}  // namespace bw
