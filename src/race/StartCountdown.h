// The "3", "2", "1" countdown that opens a race and then starts its clock. `CountDownTimer` starts
// the race clock, `TimedCounter` the counting-down clock; nothing else waits for it.
#pragma once

#include "platform/scene/Described.h"
#include "platform/scene/Scene.h"
#include "race/RaceClock.h"
#include "race/SceneRequirements.h"

namespace bw {

template <class Clock>
class StartCountdown : public Component {
 public:
  template <class Self>
  static void Describe(ClassBuilder<Self>& c) {
    c.Field("CountDown", &StartCountdown::CountDown)
        .Required()
        .Field("CountPanel", &StartCountdown::CountPanel)
        .Required()
        .Validate([](const StartCountdown& s, CheckReport& r) {
          RequireLabelOn(s.CountDown, "CountDown", r);
          RequireInScene<Clock>(s, "theTimer", r);
        });
  }

  Ref<SceneObject> CountDown;   // carries the label that shows the count
  Ref<SceneObject> CountPanel;  // shown during the countdown, hidden at its end

  void OnSceneStart() override {
    theTimer.Reset(scene().template FindFirst<Clock>());
    StartSequence(CountStart());
  }

 private:
  Sequence CountStart() {
    co_await Wait{0.5f};
    SetBoxText(CountDown, "3");
    SetObjectActive(CountDown, true);
    co_await Wait{1.0f};
    SetObjectActive(CountDown, true);
    SetBoxText(CountDown, "2");
    co_await Wait{1.0f};
    SetObjectActive(CountDown, true);
    SetBoxText(CountDown, "1");
    co_await Wait{1.0f};
    SetObjectActive(CountDown, false);
    SetObjectActive(CountPanel, false);
    if (theTimer) theTimer->lapActive = true;
  }

  Ref<Clock> theTimer;
};

class CountDownTimer final : public StartCountdown<TimeController> {};
class TimedCounter final : public StartCountdown<CheckPointTimer> {};

}  // namespace bw
