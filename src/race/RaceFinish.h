// The finish trigger of the lap race (`LevelFinish`) and of the checkpoint race
// (`CheckPointCounter`). Its `LapTimer` is the race's open flag: set when the scene starts, cleared
// by whichever end comes first. The checkpoint race's finish wins only once the scene's counter
// has reached `ScoreManager.CheckPointMet`.
#pragma once

#include <array>

#include "ads/AdManager.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Described.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Widgets.h"
#include "race/CheckPointAudio.h"
#include "race/RaceClock.h"
#include "race/RaceEnd.h"
#include "race/SceneRequirements.h"
#include "race/ScoreManager.h"

namespace bw {

template <class Rules>
class RaceFinish : public Component {
 public:
  template <class Self>
  static void Describe(ClassBuilder<Self>& c) {
    c.Field("gameWinObject", &RaceFinish::gameWinObject)
        .Required()
        .Field("MinuteDisplay", &RaceFinish::MinuteDisplay)
        .Required()
        .Field("SecondDisplay", &RaceFinish::SecondDisplay)
        .Required()
        .Field("MilliDisplay", &RaceFinish::MilliDisplay)
        .Required()
        .Field("LapTimer", &RaceFinish::LapTimer)
        .Field("AddCoins", &RaceFinish::AddCoins)
        .Validate([](const RaceFinish& f, CheckReport& r) {
          RequireInScene<TimeController>(f, "theTimer", r);
          RequireInScene<ScoreManager>(f, "theScoreManager", r);
          RequireInScene<AdManager>(f, "theAdmanager", r);
          if (Rules::kChimes) RequireInScene<CheckPointAudio>(f, "checkPointAudio", r);
        });
  }

  Ref<SceneObject> gameWinObject;  // the win panel
  Ref<Label> MinuteDisplay;
  Ref<Label> SecondDisplay;
  Ref<Label> MilliDisplay;
  bool LapTimer = false;  // the race is open
  int32_t AddCoins = 0;   // paid for a win

  void OnSceneStart() override {
    LapTimer = true;
    theTimer.Reset(scene().template FindFirst<TimeController>());
    theScoreManager.Reset(scene().template FindFirst<ScoreManager>());
    checkPointAudio.Reset(scene().template FindFirst<CheckPointAudio>());
    theAdmanager.Reset(scene().template FindFirst<AdManager>());
  }

  void OnVolumeEntered(const Collider& other) override {
    if (!IsPlayer(other) || !LapTimer) return;
    if (Rules::kNeedsCheckpoints &&
        (!theScoreManager || theScoreManager->CheckPointCounter < theScoreManager->CheckPointMet))
      return;  // not enough checkpoints yet: the race stays open
    RunRaceEnd(Rules::kSteps, {gameWinObject,
                               theAdmanager.get(),
                               LapTimer,
                               theScoreManager.get(),
                               AddCoins,
                               checkPointAudio.get(),
                               theTimer.get(),
                               {MinuteDisplay, SecondDisplay, MilliDisplay}});
  }

 private:
  Ref<TimeController> theTimer;
  Ref<ScoreManager> theScoreManager;
  Ref<CheckPointAudio> checkPointAudio;
  Ref<AdManager> theAdmanager;
};

struct LapFinishRules {
  static constexpr bool kNeedsCheckpoints = false;
  static constexpr bool kChimes = true;
  static constexpr std::array kSteps{EndStep::ShowPanel, EndStep::ShowAd, EndStep::CloseRace,
                                     EndStep::PayCoins,  EndStep::Chime,  EndStep::FinalTimes};
};
struct CheckPointFinishRules {
  static constexpr bool kNeedsCheckpoints = true;
  static constexpr bool kChimes = false;
  static constexpr std::array kSteps{EndStep::ShowPanel, EndStep::ShowAd, EndStep::CloseRace,
                                     EndStep::PayCoins, EndStep::FinalTimes};
};

// The lap race's finish: the first player entry while the race is open wins, with a chime.
class LevelFinish final : public RaceFinish<LapFinishRules> {};
// The checkpoint race's finish; not to be confused with the counter
// `ScoreManager.CheckPointCounter`.
class CheckPointCounter final : public RaceFinish<CheckPointFinishRules> {};

}  // namespace bw
