// The game's ten engine sound classes, one per car controller class. They differ only in the
// controller they read; the blending lives once in EngineSoundBlender.
#pragma once

#include "audio/EngineSoundBlender.h"
#include "vehicle/CarController.h"

namespace bw {

class CarAudi final : public EngineSoundBlender<CarController> {};
class HeronCarAudio final : public EngineSoundBlender<HeronCarController> {};
class DarkCarAudio final : public EngineSoundBlender<DarkStoatCarController> {};
class BadgerCarAudio final : public EngineSoundBlender<BadgerCarController> {};
class HawkCarAudi final : public EngineSoundBlender<HawkCarController> {};
class MooseCarAudio final : public EngineSoundBlender<MooseCarController> {};
class BisonCarAudio final : public EngineSoundBlender<BisonCarController> {};
class IbexCarAudio final : public EngineSoundBlender<IbexCarController> {};
class TapirCarAudio final : public EngineSoundBlender<TapirCarController> {};
class GeckoCarAudio final : public EngineSoundBlender<GeckoCarController> {};

}  // namespace bw
