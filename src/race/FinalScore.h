// The coin display of menu screens: shows the class-wide balance and saves it every frame.
#pragma once

#include "platform/scene/Described.h"

namespace bw {

class Label;

class FinalScore final : public Component {
 public:
  static void Describe(ClassBuilder<FinalScore>& c);

  Ref<Label> MainScoreUI;

  void OnSceneStart() override;
  void OnFrame() override;
};

}  // namespace bw
