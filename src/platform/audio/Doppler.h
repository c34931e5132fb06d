// The pitch factor of a moving source heard by a moving listener. The library's Doppler factor is
// global, so each source's own shift (scaled by its Doppler level) is computed here into its pitch.
#pragma once

#include "platform/core/Math.h"

namespace bw {

constexpr float kSpeedOfSound = 343.3f;  // metres per second

// 1 for a level of 0 or less, coincident positions, or no motion along the line between them.
float DopplerPitch(Vec3 sourcePosition, Vec3 sourceVelocity, Vec3 listenerPosition,
                   Vec3 listenerVelocity, float dopplerLevel);

}  // namespace bw
