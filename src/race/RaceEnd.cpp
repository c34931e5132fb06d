/*
 * Carries out the end of a race from a table of steps, and reads the shown result back from the
 * panel's labels. The caller lends its objects and its open flag through RaceEnd.
 */
#include "race/RaceEnd.h"

#include <cstdlib>
#include <string>

#include "ads/AdManager.h"
#include "platform/core/Format.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Widgets.h"
#include "race/CheckPointAudio.h"
#include "race/RaceClock.h"
#include "race/ScoreManager.h"

namespace bw {

namespace {
void SetLabel(const Ref<Label>& label, std::string_view text) {
  if (label) label->SetText(text);
}
}  // namespace

void WriteFinalTimes(const TimeController& clock, const FinalTimeLabels& labels) {
  SetLabel(labels.seconds, ClockDigits(clock.SecondCount));
  SetLabel(labels.minutes, ClockDigits(clock.minuteCount));
  SetLabel(labels.tenths, FormatGeneral(clock.Millicount));
}

void RunRaceEnd(std::span<const EndStep> steps, const RaceEnd& end) {
  // Steps run in table order, and one whose object is missing is skipped without stopping the
  // rest.
  for (EndStep step : steps) {
    switch (step) {
      case EndStep::ShowPanel:
        if (end.panel) end.panel->SetActive(true);
        break;
      case EndStep::ShowAd:
        if (end.ads) end.ads->ShowAd();
        break;
      case EndStep::CloseRace:
        // Writes through the reference to the caller's own flag, so a later entry into the finish
        // returns before paying again.
        end.raceOpen = false;
        break;
      case EndStep::PayCoins:
        if (end.bank) end.bank->CoinsAdd(end.coins);
        break;
      case EndStep::Chime:
        if (end.chime) end.chime->Chime();
        break;
      case EndStep::FinalTimes:
        if (end.clock) WriteFinalTimes(*end.clock, end.labels);
        break;
    }
  }
}

bool ShownFinalTime(const Scene& scene, std::string_view panel, double& seconds) {
  double parts[3];
  const char* const names[3] = {"MinuteText", "SecondText", "MilliText"};
  std::string name;
  for (int i = 0; i < 3; ++i) {
    name.assign(panel).append(names[i]);
    const SceneObject* o = scene.Find(name);
    const Label* label = o ? o->Find<Label>() : nullptr;
    // On failure seconds is left untouched.
    if (!label || label->text().empty()) return false;
    parts[i] = std::strtod(label->text().c_str(), nullptr);
  }
  // strtod stops where the number ends, so 01. and 02. read as 1 and 2; with tenths of 4.25 the
  // result is 60 + 2 + 0.425 = 62.425.
  seconds = parts[0] * 60 + parts[1] + parts[2] / 10;
  return true;
}

bool IsPlayer(const Collider& collider) {
  return collider.object().tag() == "Player";
}

}  // namespace bw
