// The race clocks: minutes, seconds and tenths in three labels. `TimeController` counts up and is
// the race clock every format reads; `CheckPointTimer` counts down from the scene's presets and is
// a display only. Both stand still until a start countdown sets `lapActive`, and then run until the
// scene is left. The rollover steps keep the game's on-screen order (see Tick).
#pragma once

#include <cstdint>
#include <string>

#include "platform/scene/Described.h"
#include "race/SceneRequirements.h"

namespace bw {

class Label;

// Which way a clock runs and where its tenths and seconds roll over.
struct CountUp {
  static constexpr float kTenthsPerSecond = 10;
  static bool TenthsRollOver(float tenths) { return tenths >= 10; }
  static constexpr float kTenthsAfterRollOver = 0;
  static bool SecondsRollOver(int32_t seconds) { return seconds > 59; }
  static constexpr int32_t kSecondsAfterRollOver = 0;
  static constexpr int32_t kStep = 1;
};
struct CountDown {
  static constexpr float kTenthsPerSecond = -10;
  static bool TenthsRollOver(float tenths) { return tenths <= 0; }
  static constexpr float kTenthsAfterRollOver = 10;
  static bool SecondsRollOver(int32_t seconds) { return seconds < 1; }
  static constexpr int32_t kSecondsAfterRollOver = 60;
  static constexpr int32_t kStep = -1;
};

// The clocks' two-digit form: "0" before any count up to 9 (negative ones too: "0-1."), then the
// digits and a point.
std::string ClockDigits(int32_t count);
// The tenths as the running clock shows them: no decimals, halves away from zero.
std::string ClockTenths(float tenths);

// A label's text on a box object, looked up each time: the designer may point a box at any object
// that carries a label.
void SetBoxText(const Ref<SceneObject>& box, std::string_view text);

template <class Direction>
class RaceClock : public Component {
 public:
  template <class Self>
  static void Describe(ClassBuilder<Self>& c) {
    c.Field("minuteCount", &RaceClock::minuteCount)
        .Field("SecondCount", &RaceClock::SecondCount)
        .Field("Millicount", &RaceClock::Millicount)
        .Field("MinuteBox", &RaceClock::MinuteBox)
        .Required()
        .Field("SecondBox", &RaceClock::SecondBox)
        .Required()
        .Field("Millibox", &RaceClock::Millibox)
        .Required()
        .Field("lapActive", &RaceClock::lapActive)
        .Validate([](const RaceClock& clock, CheckReport& r) {
          RequireLabelOn(clock.MinuteBox, "MinuteBox", r);
          RequireLabelOn(clock.SecondBox, "SecondBox", r);
          RequireLabelOn(clock.Millibox, "Millibox", r);
        });
  }

  int32_t minuteCount = 0;
  int32_t SecondCount = 0;
  float Millicount = 0;  // tenths of a second, despite the name
  // The tenths text last formatted by any clock of this class.
  static inline std::string MilliDisplay;
  Ref<SceneObject> MinuteBox;
  Ref<SceneObject> SecondBox;
  Ref<SceneObject> Millibox;
  bool lapActive = false;

  void OnSceneStart() override { lapActive = false; }
  void OnFrame() override {
    if (lapActive) Tick(scene().time().deltaTime());
  }

  // One running frame of `dt` scaled seconds. Each text is written before the rollover that
  // follows it, so a rollover frame shows tenths of 10 or seconds of 60 (counting up) or 00
  // (counting down) for that one frame.
  void Tick(float dt);
};

template <class Direction>
void RaceClock<Direction>::Tick(float dt) {
  Millicount = Millicount + dt * Direction::kTenthsPerSecond;
  MilliDisplay = ClockTenths(Millicount);
  SetBoxText(Millibox, MilliDisplay);
  // Set, not carried: the part beyond the rollover is dropped, at most one second a frame.
  if (Direction::TenthsRollOver(Millicount)) {
    SecondCount += Direction::kStep;
    Millicount = Direction::kTenthsAfterRollOver;
  }
  SetBoxText(SecondBox, ClockDigits(SecondCount));
  if (Direction::SecondsRollOver(SecondCount)) {
    minuteCount += Direction::kStep;
    SecondCount = Direction::kSecondsAfterRollOver;
  }
  SetBoxText(MinuteBox, ClockDigits(minuteCount));
}

// The race clock of every race format.
class TimeController final : public RaceClock<CountUp> {};
// A counting-down display clock; nothing reads it.
class CheckPointTimer final : public RaceClock<CountDown> {};

}  // namespace bw
