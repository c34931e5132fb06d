// Manoeuvres that show how a garage car handles, on the flat test ground with the shipped cars:
// the garage's grip figure and the cars' character tests both measure with them.
#pragma once

#include <cstdint>

namespace bw::cartest {

// From 60 mph, full lock with the accelerator held for two seconds.
struct FullLockTurn {
  float cornering = 0;  // m/s², the mean sideways acceleration it held (speed × path's turn rate)
  float tailAngle = 0;  // degrees, the largest angle of its heading off its path
};
FullLockTurn TurnAtFullLock(int32_t garagePosition);

// At rest, a rival leans on the car's side with 26 kN for half a second: metres it moves sideways.
float ShovedSideways(int32_t garagePosition);

}  // namespace bw::cartest
