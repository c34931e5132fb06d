// The coin bank of race scenes and the scene's checkpoint counter. The balance `Coins` is
// class-wide: it lives for the whole run, is loaded from the store when a scene that shows it
// starts, and is written back every frame.
#pragma once

#include <cstdint>

#include "platform/scene/Described.h"

namespace bw {

class Label;
class ProgressStore;

// Where the balance is kept in the store.
inline constexpr const char* kSaveCoinsKey = "SaveCoins";

// Adds to a 32-bit count (the balance, a tick count); a sum beyond the range stops at its limit
// instead of wrapping, since a wrapped balance is lost progress.
int32_t AddSaturating(int32_t balance, int32_t add);
// The balance's load and save, shared by the race and menu coin displays.
void LoadCoins(const ProgressStore* store);
void SaveCoins(ProgressStore* store);

class ScoreManager final : public Component {
 public:
  static void Describe(ClassBuilder<ScoreManager>& c);

  static inline int32_t Coins = 0;  // the coin balance, 0 at program start
  Ref<Label> GameWinCoinText;
  Ref<Label> GameLostTheCoinText;
  Ref<Label> CheckPointText;
  int32_t CheckPointCounter = 0;  // checkpoints or lap points passed in this scene
  int32_t CheckPointMet = 0;      // checkpoints a checkpoint race requires

  void CoinsAdd(int32_t CoinsToAdd) { Coins = AddSaturating(Coins, CoinsToAdd); }

  void OnSceneStart() override;
  void OnFrame() override;
};

}  // namespace bw
