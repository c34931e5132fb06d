// The engine sound's rules that need no scene: the base pitch from the revs, and the four
// cross-fade volumes from the revs and the throttle.
#pragma once

namespace bw {

// min(lowPitchMax, ULerp(lowPitchMin, lowPitchMax, revs)): revs above 1 raise it no further.
float EngineBasePitch(float lowPitchMin, float lowPitchMax, float revs);

// Volumes of the four recordings. Throttle shares a = |accel| and 1 - a, rev shares h (revs
// between 0.2 and 0.8) and 1 - h, each shaped by x -> 1 - (1 - x)^2 and multiplied pairwise.
struct EngineFades {
  float lowAccel, lowDecel, highAccel, highDecel;
};
EngineFades EngineFadesFor(float revs, float accelInput);

}  // namespace bw
