// A replay: one race as it was played, enough to play it again exactly. The race's start (scene,
// the save's values, the random generator, the game's class-wide values, what the player held),
// each frame's time step, every input of the player in the input script's terms, and digests of
// the race's events file lines to check a replay against (every second and at the end). Saved as
// one JSON object; see the README for its keys.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/Input.h"
#include "platform/store/ProgressStore.h"

namespace bw {

struct ReplayPose {
  Vec3 position;
  Quat rotation;
};

struct Replay {
  static constexpr int kFormat = 1;
  static constexpr int64_t kDigestEvery = 60;  // frames between digests of the events lines
  static constexpr double kPoseSeconds = 0.1;  // scene time between samples of the player car
  // What a file may hold. A run is at most 2^31 - 1 frames (--frames, --seconds), so a race is
  // too; the generator's draws are replayed one by one, and a run draws a few dozen a level.
  static constexpr uint64_t kMaxBytes = 16u << 20;
  static constexpr int64_t kMaxFrames = 2147483647;
  static constexpr uint64_t kMaxDraws = 50'000'000;

  // What the race was played with: the build and its content. Another build may still play it
  // the same: the digests decide.
  std::string build;
  std::string content;
  std::string scene;
  int64_t firstFrame = 1;  // the run's frame number of the scene's first frame
  uint64_t seed = 1;
  uint64_t draws = 0;  // numbers drawn from the generator since it was seeded
  double physicsOwed = 0;
  std::string ads = "ok";  // how the ad stand-in answered ("ok", "fail-load", ...)
  bool adOverlay = false;  // in a window it shows an interstitial the player closes
  std::string platform = "other";
  std::vector<std::pair<std::string, int32_t>> classValues;  // the game's, by name
  ProgressStore::Values save;
  Input::State held;
  std::vector<std::pair<double, int64_t>> deltas;  // frame delta and how many frames in a row
  nlohmann::json input = nlohmann::json::array();  // the input script's events

  // The end.
  int64_t frames = 0;
  std::vector<uint64_t> digests;  // after every kDigestEvery frames of the race
  uint64_t digest = 0;            // after its last frame
  int64_t eventLines = 0;
  // What the game made of it: won, and the seconds on the race clock; when the lap points were
  // passed.
  bool won = false;
  double raceSeconds = 0;
  std::vector<double> lapPointTimes;  // seconds of the scene's time at which each was passed
  std::vector<ReplayPose> poses;      // the player car every kPoseSeconds of the scene's time

  // Where each run of `deltas` ends (frames from the race's start) and the seconds before it.
  std::vector<int64_t> deltaEnds;
  std::vector<double> deltaSeconds;

  // One more frame of the race, with its time step; kept run-length in `deltas`.
  void AddFrame(double delta);
  // Builds the lookups of the time steps after `deltas` was filled some other way.
  void IndexDeltas();
  int64_t FrameCount() const;                       // frames the deltas cover
  double DeltaAt(int64_t frameOfRace) const;        // frame of the race counts from 0
  double SecondsBefore(int64_t frameOfRace) const;  // the time steps of the frames before it
  // The player car's pose `seconds` of scene time into the race, between the samples; false
  // once its samples end.
  bool PoseAt(double seconds, ReplayPose& pose) const;
};

// A digest as replays hold it: 16 hex digits.
std::string DigestText(uint64_t digest);
std::string WriteReplayText(const Replay& replay);
// Every value whole and in range, or false with "line L, column C: what is wrong".
bool ParseReplayText(const std::string& text, Replay& replay, std::string& error);
// False with a message naming the file (and the place in it); a file over kMaxBytes is refused
// before it is read.
bool SaveReplay(const std::string& path, const Replay& replay, std::string& error);
bool LoadReplay(const std::string& path, Replay& replay, std::string& error);

}  // namespace bw
