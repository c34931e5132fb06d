// The race's head-up display beside the rules' own labels: says what the counts count (the
// checkpoint or lap point total, the unit of the speed), the race position from the cars' progress
// along the track, a minimap, a wrong-way warning, the level's goal during the countdown and "GO!"
// after it with a beep for each count (its box shown only with a digit in it), the timed race's
// time left in amber then red with a flash of each extension, and on the end panels the final
// time as "0:36.7" (the rules' own labels keep their texts, unshown) and the coins this race
// earned, with a win or lose sting; the head-up display goes away under an end panel.
// It only reads the race: nothing it does changes a rule or an events line of the race's own; a
// win's time is kept as the level's best under a key of its own.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Described.h"
#include "platform/ui/Widgets.h"
#include "race/RaceProgress.h"

namespace bw {

class ScoreManager;
class SoundSource;
class TimeController;
class TimedLevelFinish;
class TrackBuilder;
class RigidBody;

class RaceHud final : public Component {
 public:
  static void Describe(ClassBuilder<RaceHud>& c);

  Ref<Label> positionText;
  Ref<Label> wrongWayText;
  Ref<Label> goalText;
  Ref<Label> goText;
  Ref<Label> bonusText;
  Ref<Label> timeLeftCaption;
  // The timed race's last seconds told by more than colour: a flashing "5 s left" badge (its
  // label, over its own backing image).
  Ref<Label> timeWarning;
  Ref<MapView> minimap;
  Ref<SoundSource> beep;
  Ref<SoundSource> goBeep;
  Ref<SoundSource> winSting;
  Ref<SoundSource> loseSting;
  float goSeconds = 1.0f;        // how long "GO!" stays
  float bonusSeconds = 1.5f;     // how long an extension flashes
  float wrongWaySeconds = 1.0f;  // driving against the line this long warns
  int amberBelow = 10;           // time left, in ticks, from which it shows amber
  int redBelow = 5;              // and red

  void OnSceneStart() override;
  void OnFrame() override;

 private:
  void DescribeRace();
  void FollowCars();
  void UpdateTimeLeft(float dt);
  void UpdateCountdown(float dt);
  void UpdateEnd();
  // A win's time becomes the level's stored best when it beats it.
  void KeepBestTime(double seconds);
  // The end panel's final time in one label of its own, and the head-up display hidden.
  void ShowFinalTime(const char* panel, const Ref<Label>& shown);
  void ShowFinishingPlace();
  Ref<Label> MakeFinalTimeLabel(SceneObject* panel);
  // A world point on the minimap, 0 to 1 across and up.
  void MapPoint(Vec3 p, float& u, float& v) const;

  Ref<ScoreManager> bank_;
  Ref<TimeController> clock_;
  Ref<TimedLevelFinish> timed_;
  Ref<Label> countDown_, checkPoints_, timeLeft_;
  Ref<SceneObject> winPanel_, losePanel_;
  Ref<Label> winEarned_, loseEarned_;  // on the panels the level places
  Ref<Label> winTime_, loseTime_;      // made here, beside the rules' final-time labels
  Ref<SceneObject> countPanel_;
  const TrackBuilder* track_ = nullptr;
  std::unique_ptr<RaceProgress> progress_;
  std::vector<Ref<RigidBody>> cars_;  // the player's first, once found
  bool started_ = false;
  int32_t coinsAtStart_ = 0;
  std::string lastCount_;
  bool clockWasRunning_ = false;
  float goLeft_ = 0, bonusLeft_ = 0, wrongWayTime_ = 0, flash_ = 0;
  int32_t lastTicks_ = 0;
  int32_t warnedTicks_ = -1;  // the count the warning badge last said
  bool endShown_ = false;
  int lastPlace_ = 0;
  std::string scratch_;
  Vec3 mapOrigin_{}, mapPad_{};
  float mapExtent_ = 1;
};

}  // namespace bw
