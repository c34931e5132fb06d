// Holds the chime that checkpoint, lap and finish triggers play; no behaviour of its own.
#pragma once

#include "platform/scene/Described.h"

namespace bw {

class SoundSource;

class CheckPointAudio final : public Component {
 public:
  static void Describe(ClassBuilder<CheckPointAudio>& c);

  Ref<SoundSource> theCheckPointAudio;

  // Plays the chime from its start.
  void Chime() const;
};

}  // namespace bw
