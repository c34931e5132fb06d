// What the menu shows beside the garage's and level select's own objects: how many coins a locked
// car still needs, and each level's card (a padlock while it is locked, the player's best time).
#pragma once

#include <string>

#include "platform/scene/Described.h"
#include "platform/ui/Widgets.h"

namespace bw {

// On a label of a locked car's plate: "Need 1200 more coins", or that the balance covers it.
class CoinsMissing final : public Component {
 public:
  static void Describe(ClassBuilder<CoinsMissing>& c);
  int32_t price = 0;
  void OnFrame() override;

 private:
  int32_t shown_ = -1;
};

// On a level button: its padlock shows while the button takes no touches (the level is locked),
// its best-time label reads the difficulty the opponents will race at and the level's stored best,
// or while locked says how to unlock it.
class LevelCard final : public Component {
 public:
  static void Describe(ClassBuilder<LevelCard>& c);
  std::string level;  // the level's scene name
  Ref<Icon> lockIcon;
  Ref<Label> bestText;
  // Set: while locked, the best time's place says which win unlocks the level (the level before,
  // in the player's language); its English stands here ("Win Level 1 to unlock").
  std::string lockedText;
  void OnSceneStart() override;
  void OnFrame() override;

 private:
  std::string bestTime_;  // "0:36.9", or empty before a win
  int shownLocked_ = -1;
  int32_t shownVersion_ = -1;  // the settings' version the text was made for (the difficulty)
};

// A number of coins grouped in thousands, as the plates show prices: "2,500", "-1,200".
std::string GroupedCoins(int32_t coins);

// The stored key of a level's best time, in tenths of a second: "BestTimeLevel1".
std::string BestTimeKey(const std::string& level);
// "0:36.9" for 369 tenths.
std::string FormatTenths(int32_t tenths);

}  // namespace bw
