/*
 * Runs a race against a stock of ticks. OnFrame drains the count while the race clock is active
 * and ends the race as lost at 0, AddTicks refills it, and OnVolumeEntered ends it as won. Both
 * endings go through RunRaceEnd with their own steps, panel, coins and labels, and both need
 * `lapTimer` to be true.
 */
#include "race/TimedLevelFinish.h"

#include "platform/core/Format.h"
#include "platform/scene/ClassRegistry.h"

namespace bw {

void TimedLevelFinish::Describe(ClassBuilder<TimedLevelFinish>& c) {
  using T = TimedLevelFinish;
  c.Field("CheckPointTimer", &T::CheckPointTimer)
      .Required()
      .Field("TheCheckPointTimer", &T::TheCheckPointTimer)
      .Field("CheckPointTimeUpdate", &T::CheckPointTimeUpdate)
      .Field("lapTimer", &T::lapTimer)
      .Field("GameOverObject", &T::GameOverObject)
      .Required()
      .Field("gameWinObject", &T::gameWinObject)
      .Required()
      .Field("AddCoins", &T::AddCoins)
      .Field("GameWinCoins", &T::GameWinCoins)
      .Field("MinuteDisplay", &T::MinuteDisplay)
      .Required()
      .Field("SecondDisplay", &T::SecondDisplay)
      .Required()
      .Field("MilliDisplay", &T::MilliDisplay)
      .Required()
      .Field("GameMinuteDisplay", &T::GameMinuteDisplay)
      .Required()
      .Field("GameWinSecondDisplay", &T::GameWinSecondDisplay)
      .Required()
      .Field("GameMilliDisplay", &T::GameMilliDisplay)
      .Required()
      .Field("TimeBetweenTimer", &T::TimeBetweenTimer)
      .Field("TimeTimer", &T::TimeTimer)
      .Validate([](const T& f, CheckReport& r) {
        // OnSceneStart looks these three up by class; they are not fields, so a scene lacking one
        // is reported here.
        RequireInScene<ScoreManager>(f, "theScoreManager", r);
        RequireInScene<TimeController>(f, "theTimer", r);
        RequireInScene<AdManager>(f, "theAdManager", r);
      });
}
BW_REGISTER_COMPONENT(TimedLevelFinish);

// Works whether or not the race is open; the label shows the new count at the next OnFrame.
void TimedLevelFinish::AddTicks(int32_t ticks) {
  TheCheckPointTimer = AddSaturating(TheCheckPointTimer, ticks);
}

void TimedLevelFinish::OnSceneStart() {
  lapTimer = true;
  // The first tick gets its full length, whatever the scene stored in TimeTimer.
  TimeTimer = TimeBetweenTimer;
  theScoreManager.Reset(scene().FindFirst<ScoreManager>());
  theTimer.Reset(scene().FindFirst<TimeController>());
  theAdManager.Reset(scene().FindFirst<AdManager>());
}

void TimedLevelFinish::OnFrame() {
  if (CheckPointTimer) CheckPointTimer->SetText(FormatBlankNumber(TheCheckPointTimer));
  // A stopped clock freezes the count but not the zero check below, so a count that opens at 0
  // loses even before the countdown ends.
  if (theTimer && theTimer->lapActive) {
    TimeTimer = TimeTimer - scene().time().deltaTime();
    // At most one tick falls per frame: with a length of 1 and 0.3 left, a 0.5 s frame takes one
    // tick and the next starts at 1, not 0.8.
    if (TimeTimer <= 0) {
      TimeTimer = TimeBetweenTimer;  // set, not carried: each tick lasts at least its length
      TheCheckPointTimer = AddSaturating(TheCheckPointTimer, -1);
    }
  }
  // Equality: a count that opens below zero never times out.
  if (TheCheckPointTimer == 0 && lapTimer)
    RunRaceEnd(kLossSteps, {GameOverObject,
                            theAdManager.get(),
                            lapTimer,
                            theScoreManager.get(),
                            AddCoins,
                            nullptr,
                            theTimer.get(),
                            {MinuteDisplay, SecondDisplay, MilliDisplay}});
}

void TimedLevelFinish::OnVolumeEntered(const Collider& other) {
  if (!IsPlayer(other) || !lapTimer) return;
  RunRaceEnd(kWinSteps, {gameWinObject,
                         theAdManager.get(),
                         lapTimer,
                         theScoreManager.get(),
                         GameWinCoins,
                         nullptr,
                         theTimer.get(),
                         {GameMinuteDisplay, GameWinSecondDisplay, GameMilliDisplay}});
}

}  // namespace bw
