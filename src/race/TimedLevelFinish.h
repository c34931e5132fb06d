// The timed checkpoint race's finish and time stock. The remaining time is a whole count of ticks
// (`TheCheckPointTimer`) shown in its label; it falls by one per tick while the race clock runs,
// the race is lost when it equals 0, and the player entering this volume first wins. `lapTimer` is
// the race's open flag. Neither end stops the clock or the count.
#pragma once

#include <array>

#include "race/RaceFinish.h"

namespace bw {

class TimedLevelFinish final : public Component {
 public:
  static void Describe(ClassBuilder<TimedLevelFinish>& c);

  Ref<Label> CheckPointTimer;                             // shows the remaining count
  int32_t TheCheckPointTimer = 0;                         // remaining count, in ticks
  int32_t CheckPointTimeUpdate = 0;                       // ticks each timed checkpoint adds
  bool lapTimer = false;                                  // the race is open
  Ref<SceneObject> GameOverObject;                        // the lose panel
  Ref<SceneObject> gameWinObject;                         // the win panel
  int32_t AddCoins = 0;                                   // paid when the count runs out
  int32_t GameWinCoins = 0;                               // paid for a win
  Ref<Label> MinuteDisplay, SecondDisplay, MilliDisplay;  // lose panel
  Ref<Label> GameMinuteDisplay, GameWinSecondDisplay, GameMilliDisplay;  // win panel
  float TimeBetweenTimer = 0;  // length of one tick, scaled seconds
  float TimeTimer = 0;         // time left in the current tick

  // A timed checkpoint's bonus (saturating, so a huge bonus cannot wrap the count negative).
  void AddTicks(int32_t ticks);

  void OnSceneStart() override;
  void OnFrame() override;
  void OnVolumeEntered(const Collider& other) override;

  static constexpr std::array kLossSteps{EndStep::ShowAd, EndStep::ShowPanel, EndStep::CloseRace,
                                         EndStep::PayCoins, EndStep::FinalTimes};
  static constexpr std::array kWinSteps{EndStep::ShowPanel, EndStep::ShowAd, EndStep::PayCoins,
                                        EndStep::FinalTimes, EndStep::CloseRace};

 private:
  Ref<ScoreManager> theScoreManager;
  Ref<TimeController> theTimer;
  Ref<AdManager> theAdManager;
};

}  // namespace bw
