// What the end of a race does, shared by every finish and time limit: each format runs the same
// steps in its own order, so the order is a table per end rather than code per end.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/scene/Ref.h"

namespace bw {

class AdManager;
class CheckPointAudio;
class Collider;
class Label;
class Scene;
class SceneObject;
class ScoreManager;
class TimeController;

enum class EndStep : uint8_t {
  ShowPanel,   // make the end panel active
  ShowAd,      // ask the ad controller for an interstitial
  CloseRace,   // clear the race's open flag, so the other end does nothing
  PayCoins,    // add the end's reward to the balance
  Chime,       // play the checkpoint chime
  FinalTimes,  // copy the race clock into the panel's labels
};

// The end panel's copy of the race clock, written seconds, minutes, tenths.
struct FinalTimeLabels {
  const Ref<Label>& minutes;
  const Ref<Label>& seconds;
  const Ref<Label>& tenths;
};

struct RaceEnd {
  const Ref<SceneObject>& panel;
  AdManager* ads;
  bool& raceOpen;
  ScoreManager* bank;
  int32_t coins;
  CheckPointAudio* chime;
  const TimeController* clock;
  FinalTimeLabels labels;
};

void RunRaceEnd(std::span<const EndStep> steps, const RaceEnd& end);
// The final-time texts: seconds and minutes in the clock's two-digit form, the tenths in the
// general float form (4.25 stays 4.25; it is not rounded like the running clock's).
void WriteFinalTimes(const TimeController& clock, const FinalTimeLabels& labels);

// The final time an end panel's labels show (`panel` "Win" or "Lose": its WinMinuteText,
// WinSecondText, WinMilliText), in seconds of the race clock as the race ended; false when the
// scene has no such labels or they are still empty (the race has not ended that way).
bool ShownFinalTime(const Scene& scene, std::string_view panel, double& seconds);

// A collider counts as the player when the object that carries it is tagged "Player".
bool IsPlayer(const Collider& collider);

}  // namespace bw
