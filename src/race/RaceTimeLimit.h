// The time-limit watchers of the lap race (`LevelManager`) and the checkpoint race
// (`CheckPointLevelManager`): the first frame in which the race clock has reached the limit while
// the race is open, the race is lost. Minutes and seconds are compared separately, as the clock
// passes every second in order; it does not matter whether the clock runs.
#pragma once

#include <array>

#include "race/RaceFinish.h"

namespace bw {

template <class Rules>
class RaceTimeLimit : public Component {
 public:
  using Finish = typename Rules::Finish;

  template <class Self>
  static void Describe(ClassBuilder<Self>& c) {
    c.Field("gameOver", &RaceTimeLimit::gameOver)
        .Required()
        .Field("MinuteDisplay", &RaceTimeLimit::MinuteDisplay)
        .Required()
        .Field("SecondDisplay", &RaceTimeLimit::SecondDisplay)
        .Required()
        .Field("MilliDisplay", &RaceTimeLimit::MilliDisplay)
        .Required()
        .Field("LevelFinishTimer", &RaceTimeLimit::LevelFinishTimer)
        .Field("SecLevelFinishTimer", &RaceTimeLimit::SecLevelFinishTimer)
        .Field("AddCoins", &RaceTimeLimit::AddCoins)
        .Validate([](const RaceTimeLimit& w, CheckReport& r) {
          RequireInScene<Finish>(w, Rules::kFinishField, r);
          RequireInScene<TimeController>(w, "theTimer", r);
          RequireInScene<ScoreManager>(w, "theScoreManager", r);
          RequireInScene<AdManager>(w, "theAdmanager", r);
        });
  }

  Ref<SceneObject> gameOver;  // the lose panel
  Ref<Label> MinuteDisplay;
  Ref<Label> SecondDisplay;
  Ref<Label> MilliDisplay;
  int32_t LevelFinishTimer = 0;     // minutes of the limit
  int32_t SecLevelFinishTimer = 0;  // seconds of the limit
  int32_t AddCoins = 0;             // paid for a loss

  void OnSceneStart() override {
    theFinish.Reset(scene().template FindFirst<Finish>());
    theTimer.Reset(scene().template FindFirst<TimeController>());
    theScoreManager.Reset(scene().template FindFirst<ScoreManager>());
    theAdmanager.Reset(scene().template FindFirst<AdManager>());
  }

  void OnFrame() override {
    if (!theTimer || !theFinish) return;
    if (theTimer->minuteCount < LevelFinishTimer || theTimer->SecondCount < SecLevelFinishTimer ||
        !theFinish->LapTimer)
      return;
    RunRaceEnd(Rules::kSteps, {gameOver,
                               theAdmanager.get(),
                               theFinish->LapTimer,
                               theScoreManager.get(),
                               AddCoins,
                               nullptr,
                               theTimer.get(),
                               {MinuteDisplay, SecondDisplay, MilliDisplay}});
  }

 private:
  Ref<Finish> theFinish;
  Ref<TimeController> theTimer;
  Ref<ScoreManager> theScoreManager;
  Ref<AdManager> theAdmanager;
};

struct LapTimeLimitRules {
  using Finish = LevelFinish;
  static constexpr const char* kFinishField = "theLevelFinish";
  static constexpr std::array kSteps{EndStep::ShowPanel, EndStep::PayCoins, EndStep::ShowAd,
                                     EndStep::CloseRace, EndStep::FinalTimes};
};
struct CheckPointTimeLimitRules {
  using Finish = CheckPointCounter;
  static constexpr const char* kFinishField = "theCheckPointCounter";
  static constexpr std::array kSteps{EndStep::ShowAd, EndStep::ShowPanel, EndStep::PayCoins,
                                     EndStep::CloseRace, EndStep::FinalTimes};
};

class LevelManager final : public RaceTimeLimit<LapTimeLimitRules> {};
class CheckPointLevelManager final : public RaceTimeLimit<CheckPointTimeLimitRules> {};

}  // namespace bw
