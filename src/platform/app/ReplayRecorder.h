// Records every race a game plays as a replay (see ReplayFile): its start when the scene starts,
// each frame's time step and the player's input as the frames run, and the digests of its events
// lines. A race ends when its scene does or the run ends; races are then kept in a folder (the
// last kKeepLast, and the best of each level) when the recorder has one.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/app/ReplayFile.h"
#include "platform/input/InputTap.h"

namespace bw {

class Game;
class Scene;

// What the game tells replays about itself: the engine knows no race.
struct ReplayHooks {
  // Values the game keeps across scenes (the garage position, the coin balance), by name: put
  // back at a replay's start.
  std::vector<std::pair<std::string, int32_t*>> classValues;
  // A race scene (not the menu): only races are kept.
  std::function<bool(Scene&)> isRace;
  // At the race's end: won, and the seconds on its clock.
  std::function<void(Scene&, bool& won, double& seconds)> judge;
  // The player car's pose, when it has one.
  std::function<bool(Scene&, ReplayPose&)> playerPose;
  // How many lap points the player has passed in this race.
  std::function<int(Scene&)> lapPointsPassed;
};

// The build and content a race is played with, as a replay stores them.
std::string BuildFingerprint();
std::string ContentFingerprint(const std::string& contentDir);

class ReplayRecorder final : public InputListener {
 public:
  static constexpr int kKeepLast = 20;
  // `folder` empty: races are held in memory only (the last one, for the win panel's replay).
  ReplayRecorder(ReplayHooks hooks, std::string folder, std::string contentDir);

  // Told by the game (see Game::SetRecorder).
  void SceneStarting(Game& game);
  void SceneEnding(Game& game);
  void FrameStarting(Game& game);
  // The run is over: the race under way ends.
  void Finish(Game& game);
  void Heard(const HeardInput& input) override;

  // While paused (a replay plays inside the game) nothing is recorded.
  void SetPaused(bool paused) { paused_ = paused; }
  bool recording() const { return racing_ && !paused_; }
  // The race under way up to its last frame, as its replay; nullopt when none is.
  std::optional<Replay> Snapshot(Game& game) const;

  const std::string& folder() const { return folder_; }
  // The newest file kept (empty when none), and a message for any that could not be written.
  const std::string& lastSaved() const { return lastSaved_; }
  // The best replay kept for a scene, "" when there is none.
  std::string BestPath(const std::string& scene) const;

 private:
  struct Heard_ {
    int64_t frame;
    HeardInput::Kind kind;
    std::string target, source;
    float value;
    bool down;
  };
  void EndRace(Game& game);
  void Sample(Game& game);
  void Complete(Game& game, Replay& replay) const;
  void Keep(const Replay& replay);

  ReplayHooks hooks_;
  std::string folder_;
  std::string contentDir_;
  std::string content_;  // the content's fingerprint, made at the first race
  bool racing_ = false;
  bool paused_ = false;
  Replay race_;
  std::vector<Heard_> heard_;
  double sceneTime_ = 0;
  double nextPose_ = 0;
  int lapPoints_ = 0;
  int64_t sequence_ = -1;  // of the next file kept
  std::string lastSaved_;
};

}  // namespace bw
