#include "race/CheckPointAudio.h"

#include "platform/audio/SoundSource.h"
#include "platform/input/Feel.h"
#include "platform/scene/ClassRegistry.h"

namespace bw {

void CheckPointAudio::Describe(ClassBuilder<CheckPointAudio>& c) {
  c.Field("theCheckPointAudio", &CheckPointAudio::theCheckPointAudio).Required();
}
BW_REGISTER_COMPONENT(CheckPointAudio);

void CheckPointAudio::Chime() const {
  if (theCheckPointAudio) theCheckPointAudio->Play();  // Play starts from the beginning
  Pulse(40, 0.5f);  // felt as well as heard: a phone in the hand, a pad's rumble
}

}  // namespace bw
