// The trigger volumes the player drives through to count: the lap race's `LapPointCounter` (stays,
// counts every pass), the checkpoint race's one-shot `CheckPoint`, and the timed race's one-shot
// `TimedCheckPointCounter` (adds time) and quieter `TimedCheckPoint` (no chime, no time). Each
// pass runs, in order: chime, count, remove the trigger's own object, add the time bonus.
#pragma once

#include "race/TimedLevelFinish.h"

namespace bw {

template <class Rules>
class PassTrigger : public Component {
 public:
  template <class Self>
  static void Describe(ClassBuilder<Self>& c) {
    c.Validate([](const PassTrigger& t, CheckReport& r) {
      RequireInScene<ScoreManager>(t, "theScoreManager", r);
      if (Rules::kChimes) RequireInScene<CheckPointAudio>(t, "checkPointAudio", r);
      if (Rules::kAddsTime) RequireInScene<TimedLevelFinish>(t, "theTimedLevelFinish", r);
    });
  }

  void OnSceneStart() override {
    theScoreManager.Reset(scene().template FindFirst<ScoreManager>());
    if (Rules::kChimes) checkPointAudio.Reset(scene().template FindFirst<CheckPointAudio>());
    if (Rules::kAddsTime) theTimedLevelFinish.Reset(scene().template FindFirst<TimedLevelFinish>());
  }

  void OnVolumeEntered(const Collider& other) override {
    if (!IsPlayer(other)) return;
    if (Rules::kChimes && checkPointAudio) checkPointAudio->Chime();
    if (theScoreManager) ++theScoreManager->CheckPointCounter;
    // Gone at once for every lookup; this hook still runs to its end.
    if (Rules::kOneShot) scene().Destroy(object());
    if (Rules::kAddsTime && theTimedLevelFinish)
      theTimedLevelFinish->AddTicks(theTimedLevelFinish->CheckPointTimeUpdate);
  }

 private:
  Ref<ScoreManager> theScoreManager;
  Ref<CheckPointAudio> checkPointAudio;
  Ref<TimedLevelFinish> theTimedLevelFinish;
};

template <bool Chimes, bool OneShot, bool AddsTime>
struct PassRules {
  static constexpr bool kChimes = Chimes;
  static constexpr bool kOneShot = OneShot;
  static constexpr bool kAddsTime = AddsTime;
};

class LapPointCounter final : public PassTrigger<PassRules<true, false, false>> {};
class CheckPoint final : public PassTrigger<PassRules<true, true, false>> {};
class TimedCheckPointCounter final : public PassTrigger<PassRules<true, true, true>> {};
class TimedCheckPoint final : public PassTrigger<PassRules<false, true, false>> {};

}  // namespace bw
