#include "race/ScoreManager.h"

#include <algorithm>
#include <limits>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/ClassState.h"
#include "platform/scene/Scene.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/Widgets.h"

namespace bw {

int32_t AddSaturating(int32_t balance, int32_t add) {
  // Two 32-bit values cannot overflow a 64-bit sum: 2147483647 + 1 is 2147483648 here, and is then
  // cut back to 2147483647.
  int64_t sum = int64_t{balance} + add;
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(sum);
}

namespace {
bool g_negativeCoinsReported = false;  // once a run: the balance is read at every scene's start
}

void LoadCoins(const ProgressStore* store) {
  if (!store || !store->HasKey(kSaveCoinsKey)) return;
  const int32_t stored = store->GetInt(kSaveCoinsKey);
  // A balance below zero is no balance the game could have made: it reads as none, as values out
  // of the store's range read as the nearest it holds, and the file keeps it until it changes.
  ScoreManager::Coins = std::max<int32_t>(stored, 0);
  if (stored < 0 && !g_negativeCoinsReported) {
    g_negativeCoinsReported = true;
    Warn(std::string("progress key '") + kSaveCoinsKey + "' holds " + std::to_string(stored) +
         ", a coin balance below zero; it is read as 0 (the file keeps " + std::to_string(stored) +
         " until the balance changes)");
  }
}

void SaveCoins(ProgressStore* store) {
  if (store) store->SetInt(kSaveCoinsKey, ScoreManager::Coins);
}

void ScoreManager::Describe(ClassBuilder<ScoreManager>& c) {
  c.Field("GameWinCoinText", &ScoreManager::GameWinCoinText)
      .Required()
      .Field("GameLostTheCoinText", &ScoreManager::GameLostTheCoinText)
      .Required()
      .Field("CheckPointText", &ScoreManager::CheckPointText)
      .Required()
      .Field("CheckPointCounter", &ScoreManager::CheckPointCounter)
      .Field("CheckPointMet", &ScoreManager::CheckPointMet);
}
BW_REGISTER_COMPONENT(ScoreManager);
BW_CLASS_STATE_RESET([] {
  ScoreManager::Coins = 0;
  g_negativeCoinsReported = false;
});
BW_CLASS_STATE_KEPT(ScoreManager::Coins);

void ScoreManager::OnSceneStart() {
  LoadCoins(scene().services().store);
}

void ScoreManager::OnFrame() {
  const std::string coins = FormatBlankNumber(Coins);
  if (GameWinCoinText) GameWinCoinText->SetText(coins);
  if (GameLostTheCoinText) GameLostTheCoinText->SetText(coins);
  if (CheckPointText) CheckPointText->SetText(FormatBlankNumber(CheckPointCounter));
  SaveCoins(scene().services().store);
}

}  // namespace bw
