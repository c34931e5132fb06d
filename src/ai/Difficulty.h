// The player's choice of how hard the opponents race: Easy, Normal or Hard, stored in the save
// under its own key (a save without it races at Normal). Opponents that follow it scale their pace
// by the level's factor for it, never beyond their car's own limits.
#pragma once

#include <algorithm>
#include <cstdint>

namespace bw {

inline constexpr const char* kDifficultySettingKey = "SettingDifficulty";
inline constexpr int32_t kDifficultyNormal = 1;
inline constexpr const char* kDifficultyNames[] = {"Easy", "Normal", "Hard"};
// What each difficulty makes of an opponent's pace: a fraction of its car's top speed and grip.
inline constexpr float kDifficultyPaceFactor[] = {0.72f, 1.0f, 1.08f};

inline int32_t ClampDifficulty(int32_t d) {
  return std::clamp<int32_t>(d, 0, 2);
}

}  // namespace bw
