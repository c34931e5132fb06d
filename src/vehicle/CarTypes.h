// The car's enumerations, shared by every controller class, and the speed units.
#pragma once

#include <cstdint>
#include <utility>

#include "platform/scene/Described.h"

namespace bw {

enum class CarDriveType : int32_t { FrontWheelDrive = 0, RearWheelDrive = 1, FourWheelDrive = 2 };
enum class SpeedType : int32_t { MPH = 0, KPH = 1 };

template <>
struct EnumNames<CarDriveType> {
  static constexpr std::pair<const char*, int> values[] = {
      {"FrontWheelDrive", 0}, {"RearWheelDrive", 1}, {"FourWheelDrive", 2}};
};
template <>
struct EnumNames<SpeedType> {
  static constexpr std::pair<const char*, int> values[] = {{"MPH", 0}, {"KPH", 1}};
};

// Metres per second to the game's speed units.
constexpr float kMetresPerSecondToMph = 2.2369363f;
constexpr float kMetresPerSecondToKph = 3.6f;

// The factor for a speed unit; false for a value that names no unit.
inline bool SpeedFactor(SpeedType type, float& factor) {
  switch (type) {
    case SpeedType::MPH:
      factor = kMetresPerSecondToMph;
      return true;
    case SpeedType::KPH:
      factor = kMetresPerSecondToKph;
      return true;
  }
  return false;
}

}  // namespace bw
