/*
 * Counts how many live objects of a scene bear each name that has to be unique, and reports the
 * names counted more than once. MustBeUnique decides which names matter, from a fixed table and
 * two patterns, one for the cars on sale and one for the level buttons. Other names may repeat
 * freely, and a listed name that is absent is no error here.
 */
#include "checks/UniqueNames.h"

#include <algorithm>
#include <map>
#include <string>

#include "platform/scene/Scene.h"
#include "vehicle/CarRoster.h"

namespace bw {

namespace {

// Whole names, matched exactly and with case. A name that follows one of the patterns in
// MustBeUnique needs no entry here.
constexpr std::string_view kUniqueNames[] = {"Forward",
                                             "Backward",
                                             "SteerLeft",
                                             "SteerRight",
                                             "PauseButton",
                                             "SpeedText",
                                             "CheckPointText",
                                             "CountDownText",
                                             "MinuteText",
                                             "SecondText",
                                             "MilliText",
                                             "TimeLeftText",
                                             "WinPanel",
                                             "LosePanel",
                                             "PausePanel",
                                             "CountPanel",
                                             "WinMinuteText",
                                             "WinSecondText",
                                             "WinMilliText",
                                             "WinCoinText",
                                             "LoseMinuteText",
                                             "LoseSecondText",
                                             "LoseMilliText",
                                             "LoseCoinText",
                                             "NextLevelButton",
                                             "WinRestartButton",
                                             "WinMenuButton",
                                             "LoseRestartButton",
                                             "LoseMenuButton",
                                             "ResumeButton",
                                             "PauseRestartButton",
                                             "PauseMenuButton",
                                             "AdOverlay",
                                             "AdCloseButton",
                                             "NextCar",
                                             "PrevCar",
                                             "MenuCoinText",
                                             "LevelsButton",
                                             "LevelsPanel",
                                             "LevelsBackButton",
                                             "UpgradeTopSpeed",
                                             "UpgradeAcceleration",
                                             "UpgradeNitro",
                                             "UpgradeButton"};

bool EndsWith(std::string_view s, std::string_view end) {
  // The length test must come first: the sizes are unsigned, so a shorter `s` would wrap the
  // subtraction and make substr throw.
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

}  // namespace

// "Button" and "Object" both have 6 letters, so a car name of 5 letters needs a total of exactly
// 11, which leaves no room for anything between name and ending. For level buttons, "Level" and
// "Button" take 11 letters together, so more than 11 means at least one character between them.
// "Level12Button" has 13, and the two in the middle are digits, so it matches; "LevelButton" has
// 11 and does not. Without that length test, all_of would accept the empty middle.
bool MustBeUnique(std::string_view name) {
  // The table is searched first; "LevelsButton" matches only here, since its "s" fails the digit
  // test below.
  if (std::find(std::begin(kUniqueNames), std::end(kUniqueNames), name) != std::end(kUniqueNames))
    return true;
  // The cars a player buys: each has a buy button and a lock object (MooseButton, MooseObject).
  for (size_t i = 0; i < kCarsOnSale; ++i)
    if (std::string_view car = CarOnSale(i).unlockName;
        name.size() == car.size() + 6 && name.substr(0, car.size()) == car &&
        (EndsWith(name, "Button") || EndsWith(name, "Object")))
      return true;
  // Level buttons: "Level" digits "Button".
  return name.size() > 11 && name.substr(0, 5) == "Level" && EndsWith(name, "Button") &&
         std::all_of(name.begin() + 5, name.end() - 6, [](char c) { return c >= '0' && c <= '9'; });
}

// Destroyed objects are left out, so one that is still listed does not clash with its replacement.
void CheckUniqueNames(const Scene& scene, std::vector<LoadError>& errors) {
  // A sorted map, so the errors come out in name order whatever the order of the objects in the
  // scene.
  std::map<std::string, int> counts;
  for (SceneObject* o : scene.objects())
    if (!o->destroyed() && MustBeUnique(o->name())) ++counts[o->name()];
  // Three objects named "WinPanel" give one error that says 3, not one for each extra object.
  for (auto& [name, n] : counts)
    if (n > 1)
      errors.push_back({"", name, "", "name",
                        "the name '" + name + "' is used by " + std::to_string(n) +
                            " objects; scripts and tests need it unique"});
}

}  // namespace bw
