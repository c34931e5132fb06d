// The gearbox and rev model: no engine torque, only a gear and a rev value for the engine sound,
// worked out from the car's speed as a share of its top speed. Pure functions; the car controller
// keeps the state.
#pragma once

#include <cstdint>

namespace bw {

// 1 - (1 - factor)^2: through (0, 0) and (1, 1), bent toward 1.
float CurveFactor(float factor);

// The gear after one step at speed ratio f: at most one gear up or down, band edges keep the gear.
int32_t NextGear(int32_t gear, float f, int32_t noOfGears);

// The smoothed position of f within the gear's band after a step of dt seconds.
float NextGearFactor(float gearFactor, int32_t gear, float f, float dt, int32_t noOfGears);

// Normalised revs for a gear and its gear factor.
float RevsFor(int32_t gear, float gearFactor, float revRangeBoundary, int32_t noOfGears);

}  // namespace bw
