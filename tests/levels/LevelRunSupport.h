// Runs of the real binary over the shipped levels, and what their events files say.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/TestGame.h"

namespace bw::test {

// One shipped level's rules, as its scene file sets them.
struct LevelRules {
  const char* scene;
  int limitSeconds;  // the race clock's limit, or a timed race's start count (1 s ticks)
  int bonusSeconds;  // a timed race's time bonuses, all checkpoints together
  bool timed;        // the count drops the overshoot: a 1 s tick lasts 61 frames at 1/60 s
  int winCoins;
  int lossCoins;
};

inline constexpr LevelRules kLevels[] = {
    {"Level1", 60, 0, false, 300, 40}, {"Level2", 62, 0, false, 350, 45},
    {"Level3", 35, 18, true, 400, 50}, {"Level4", 70, 0, false, 450, 55},
    {"Level5", 76, 0, false, 500, 60}, {"Level6", 42, 35, true, 600, 70},
};

// What a run's events file says.
struct RunEvents {
  int exitStatus = -1;
  std::string output;
  std::vector<nlohmann::json> events;

  // Frames in which an object was made active.
  std::vector<int64_t> Activated(const std::string& object) const {
    std::vector<int64_t> frames;
    for (auto& e : events)
      if (e["type"] == "active" && e["object"] == object && e["value"] == true)
        frames.push_back(e["frame"].get<int64_t>());
    return frames;
  }
  int AdShows() const {
    int n = 0;
    for (auto& e : events) n += e["type"] == "ad" && e.value("call", "") == "show";
    return n;
  }
  // The last value stored under a key, or `absent`.
  int64_t Stored(const std::string& key, int64_t absent = -1) const {
    int64_t v = absent;
    for (auto& e : events)
      if (e["type"] == "store" && e["key"] == key) v = e["value"].get<int64_t>();
    return v;
  }
  // The last text of a label.
  std::string Text(const std::string& object) const {
    std::string v;
    for (auto& e : events)
      if (e["type"] == "text" && e["object"] == object) v = e["value"].get<std::string>();
    return v;
  }
  std::vector<std::string> Scenes() const {
    std::vector<std::string> names;
    for (auto& e : events)
      if (e["type"] == "scene") names.push_back(e["name"].get<std::string>());
    return names;
  }
};

// Runs the game headless on the shipped content with `args` and a save file in `dir`.
inline RunEvents RunGame(const TempDir& dir, const std::string& args) {
  RunEvents run;
  std::string events = dir.File("events.jsonl");
  run.exitStatus = RunBinary(
      "--headless --save " + dir.File("save.sqlite3") + " --events " + events + " " + args,
      &run.output);
  for (const std::string& line : Lines(ReadFile(events)))
    if (!line.empty()) run.events.push_back(nlohmann::json::parse(line));
  return run;
}

}  // namespace bw::test
