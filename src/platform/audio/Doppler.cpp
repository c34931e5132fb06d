#include "platform/audio/Doppler.h"

#include <algorithm>

namespace bw {

float DopplerPitch(Vec3 sourcePosition, Vec3 sourceVelocity, Vec3 listenerPosition,
                   Vec3 listenerVelocity, float dopplerLevel) {
  if (!(dopplerLevel > 0)) return 1;
  Vec3 toListener = listenerPosition - sourcePosition;
  float distance = toListener.Length();
  if (distance < 1e-4f) return 1;
  Vec3 axis = toListener / distance;
  // Speeds along the line from source to listener; neither may reach the speed of sound.
  const float limit = 0.95f * kSpeedOfSound / dopplerLevel;
  float listenerSpeed = std::clamp(Dot(listenerVelocity, axis), -limit, limit);
  float sourceSpeed = std::clamp(Dot(sourceVelocity, axis), -limit, limit);
  return (kSpeedOfSound - dopplerLevel * listenerSpeed) /
         (kSpeedOfSound - dopplerLevel * sourceSpeed);
}

}  // namespace bw
