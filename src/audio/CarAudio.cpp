/*
 * Expands the car roster so each row's sound class registers as a component.
 */
#include "audio/CarAudio.h"

#include "platform/scene/ClassRegistry.h"

namespace bw {

#define BW_REGISTER_CAR_SOUND(name, Controller, Input, Sound, ...) BW_REGISTER_COMPONENT(Sound);
BW_CAR_ROSTER(BW_REGISTER_CAR_SOUND)
#undef BW_REGISTER_CAR_SOUND

}  // namespace bw
