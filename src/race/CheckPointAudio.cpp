#include "race/CheckPointAudio.h"

#include "platform/audio/SoundSource.h"
#include "platform/scene/ClassRegistry.h"

namespace bw {

void CheckPointAudio::Describe(ClassBuilder<CheckPointAudio>& c) {
  c.Field("theCheckPointAudio", &CheckPointAudio::theCheckPointAudio).Required();
}
BW_REGISTER_COMPONENT(CheckPointAudio);

void CheckPointAudio::Chime() const {
  if (theCheckPointAudio) theCheckPointAudio->Play();  // Play starts from the beginning
}

}  // namespace bw
