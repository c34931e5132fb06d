// The Bison car's speed readout: its input component runs the nitro instead.
#pragma once

#include "platform/scene/Described.h"

namespace bw {

class BisonCarController;
class Label;

class GameUI final : public Component {
 public:
  static void Describe(ClassBuilder<GameUI>& c);

  Ref<Label> CurrentSpeedText;

  void OnSceneStart() override;
  void OnFrame() override;

 private:
  Ref<BisonCarController> theCarController;
};

}  // namespace bw
