// Keys of the saved progress that the garage owns. The unlock flags' keys sit in the car table of
// CarsUnlock; the coin balance's key belongs to the coin bank.
#pragma once

namespace bw {

// The garage position 0 to 7, written every frame by the garage after clamping.
inline constexpr const char* kGaragePositionKey = "TheCarSelectorNumberSave";
// The highest unlocked level as a build index; only ever raised.
inline constexpr const char* kLevelAtKey = "levelAt";

}  // namespace bw
