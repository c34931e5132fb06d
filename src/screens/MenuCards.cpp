#include "screens/MenuCards.h"

#include <cstdio>

#include "ai/Difficulty.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/store/ProgressStore.h"
#include "race/ScoreManager.h"
#include "screens/GameSettings.h"

namespace bw {

std::string GroupedCoins(int32_t coins) {
  char digits[16];
  int n = std::snprintf(digits, sizeof digits, "%lld",
                        static_cast<long long>(coins < 0 ? -int64_t(coins) : coins));
  std::string grouped = coins < 0 ? "-" : "";
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

void CoinsMissing::Describe(ClassBuilder<CoinsMissing>& c) {
  c.Field("price", &CoinsMissing::price);
}
BW_REGISTER_COMPONENT(CoinsMissing);

void CoinsMissing::OnFrame() {
  int32_t missing = price > ScoreManager::Coins ? price - ScoreManager::Coins : 0;
  if (missing == shown_) return;
  shown_ = missing;
  Label* label = object().Find<Label>();
  if (!label) return;
  if (missing > 0) {
    label->SetText("Need " + GroupedCoins(missing) + " more coins");
    label->color = {1, 0.6f, 0.45f};
  } else {
    label->SetText("You can buy it");
    label->color = {0.5f, 1, 0.5f};
  }
}

void LevelCard::Describe(ClassBuilder<LevelCard>& c) {
  c.Field("level", &LevelCard::level)
      .Field("lockIcon", &LevelCard::lockIcon)
      .Field("bestText", &LevelCard::bestText)
      .Field("lockedText", &LevelCard::lockedText);
}
BW_REGISTER_COMPONENT(LevelCard);

std::string BestTimeKey(const std::string& level) {
  return "BestTime" + level;
}

std::string FormatTenths(int32_t tenths) {
  char text[32];
  std::snprintf(text, sizeof text, "%d:%02d.%d", int(tenths / 600), int(tenths / 10 % 60),
                int(tenths % 10));
  return text;
}

void LevelCard::OnSceneStart() {
  const ProgressStore* store = scene().services().store;
  // Saves from before best times were kept have no key: no best yet.
  std::string key = BestTimeKey(level);
  best_ =
      store && store->HasKey(key) ? "Best " + FormatTenths(store->GetInt(key)) : "Best: none yet";
  shownLocked_ = -1;
  shownVersion_ = -1;
}

void LevelCard::OnFrame() {
  const Button* button = object().Find<Button>();
  if (!button) return;
  const bool locked = !button->interactable();
  // Shown by its alpha: the lock is a look, not a change the events file should carry.
  if (lockIcon) lockIcon->alpha = locked ? 1.0f : 0.0f;
  const int32_t version = PlayerSettings::Version();
  if (!bestText || (int(locked) == shownLocked_ && version == shownVersion_)) return;
  shownLocked_ = locked;
  shownVersion_ = version;
  // An open level says how hard its opponents will race, as the settings have it.
  const char* difficulty = kDifficultyNames[ClampDifficulty(PlayerSettings::Current().difficulty)];
  bestText->SetText(locked && !lockedText.empty() ? lockedText
                                                  : std::string(difficulty) + " - " + best_);
}

}  // namespace bw
