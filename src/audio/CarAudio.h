// Each car's engine sound: one EngineSoundBlender class per roster row, reading that car's own
// controller class.
#pragma once

#include "audio/EngineSoundBlender.h"
#include "vehicle/CarController.h"
#include "vehicle/CarRoster.h"

namespace bw {

#define BW_DECLARE_CAR_SOUND(name, Controller, Input, Sound, ...) \
  class Sound final : public EngineSoundBlender<Controller> {};
BW_CAR_ROSTER(BW_DECLARE_CAR_SOUND)
#undef BW_DECLARE_CAR_SOUND

}  // namespace bw
