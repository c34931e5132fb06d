/*
 * Fills in the changing texts of the garage's coin labels and the level cards. Each component
 * works out its state every frame but rewrites its text only when that state differs from what it
 * last showed. The cards also follow the settings version, so a new difficulty or language redraws
 * them, while best times are read from the save once, at scene start.
 */
#include "screens/MenuCards.h"

#include <cstdio>
#include <cstdlib>

#include "ai/Difficulty.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/store/ProgressStore.h"
#include "race/ScoreManager.h"
#include "screens/GameSettings.h"

namespace bw {

std::string GroupedCoins(int32_t coins) {
  char digits[16];
  // Widened to 64 bits before negating, since the lowest 32-bit value has no positive counterpart.
  int n = std::snprintf(digits, sizeof digits, "%lld",
                        static_cast<long long>(coins < 0 ? -int64_t(coins) : coins));
  std::string grouped = coins < 0 ? "-" : "";
  for (int i = 0; i < n; ++i) {
    // A comma goes in wherever a multiple of three digits remains: for 12500 that is before the
    // third digit, giving "12,500".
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
  // Never negative, so the initial -1 in shown_ makes the first frame write the label.
  int32_t missing = price > ScoreManager::Coins ? price - ScoreManager::Coins : 0;
  if (missing == shown_) return;
  shown_ = missing;
  Label* label = object().Find<Label>();
  if (!label) return;
  if (missing > 0) {
    char count[16];
    std::snprintf(count, sizeof count, "%d", int(missing));
    label->SetMessage("garage.coins.missing", {{"count", count}, {"coins", GroupedCoins(missing)}});
    label->color = {1, 0.6f, 0.45f};
  } else {
    label->SetMessage("garage.coins.enough", {});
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
  // 754 tenths give 1 minute, 75 % 60 = 15 seconds and 4 tenths: "1:15.4".
  std::snprintf(text, sizeof text, "%d:%02d.%d", int(tenths / 600), int(tenths / 10 % 60),
                int(tenths % 10));
  return text;
}

void LevelCard::OnSceneStart() {
  const ProgressStore* store = scene().services().store;
  // Saves from before best times were kept have no key: no best yet.
  std::string key = BestTimeKey(level);
  bestTime_ = store && store->HasKey(key) ? FormatTenths(store->GetInt(key)) : "";
  // Neither value can match a real state, which forces the text to be made on the first frame.
  shownLocked_ = -1;
  shownVersion_ = -1;
}

void LevelCard::OnFrame() {
  const Button* button = object().Find<Button>();
  if (!button) return;
  // The button is the only source for the lock state; the card keeps no rule of its own.
  const bool locked = !button->interactable();
  // Shown by its alpha: the lock is a look, not a change the events file should carry.
  if (lockIcon) lockIcon->alpha = locked ? 1.0f : 0.0f;
  const int32_t version = PlayerSettings::Version();
  if (!bestText || (int(locked) == shownLocked_ && version == shownVersion_)) return;
  shownLocked_ = locked;
  shownVersion_ = version;
  if (locked && !lockedText.empty()) {
    // The level before this one unlocks it.
    size_t digits = level.find_last_not_of("0123456789") + 1;
    // For "Level12" the digits start at position 5, so the text names level 11. A name made only
    // of digits also works, because npos + 1 wraps to 0.
    const std::string before = std::to_string(std::atoi(level.c_str() + digits) - 1);
    bestText->SetMessage("levels.card.locked", {{"level", before}});
    return;
  }
  // An open level says how hard its opponents will race, as the settings have it.
  constexpr const char* kDifficultyKeys[] = {"difficulty.easy", "difficulty.normal",
                                             "difficulty.hard"};
  // Translated first, then passed into the card's message as an argument. It stays empty without a
  // catalogue.
  std::string difficulty;
  if (const Messages* messages = scene().services().messages)
    messages->Format(kDifficultyKeys[ClampDifficulty(PlayerSettings::Current().difficulty)], {},
                     difficulty);
  if (!bestTime_.empty())
    bestText->SetMessage("levels.card.best", {{"difficulty", difficulty}, {"time", bestTime_}});
  else
    bestText->SetMessage("levels.card.none", {{"difficulty", difficulty}});
}

}  // namespace bw
