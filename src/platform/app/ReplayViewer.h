// Watching a replay in a window: its frames run at the pace of their recorded steps (paused, or at
// double speed), drawn from the replay camera the game gives, with a caption of what is on.
// Inside a game being played (the win and lose panels' Replay button) it ends where the player
// left the race, and the game goes on from there.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/app/ReplayPlayer.h"
#include "platform/core/Math.h"

namespace bw {

class Game;
class Scene;

class ReplayViewer;

// Replays in a window (RunWindowed): one to watch instead of playing (`--replay`), and the race
// under way, shown when the game asks (the panels' Replay button).
struct WindowReplays {
  std::unique_ptr<ReplayViewer> watch;  // begun
  ReplayRecorder* recorder = nullptr;
  ReplayHooks hooks;
  // A replay camera for each replay shown.
  std::function<std::function<bool(Scene&, double, Vec3&, Quat&)>()> camera;
};

class ReplayViewer {
 public:
  // The replay camera's view at a time of the race's scene; false: the scene's own camera.
  using CameraView = std::function<bool(Scene&, double sceneTime, Vec3&, Quat&)>;
  static constexpr int kMostFramesPerDraw = 8;

  ReplayViewer(std::unique_ptr<ReplayPlayer> player, bool insideGame, CameraView camera);
  // False with a message when the replay cannot start (see ReplayPlayer::Start).
  bool Begin(Game& game, std::string& error);
  // Runs the frames `seconds` of the display's time owe at the chosen speed: none while paused.
  void Advance(Game& game, double seconds);
  // What is left, at once and undrawn (the player leaves the replay early).
  void RunToEnd(Game& game);
  // Inside a game: back to the player's own save, events and recording.
  void End(Game& game);

  void TogglePause() { paused_ = !paused_; }
  void ToggleSpeed() { speed_ = speed_ == 1 ? 2 : 1; }
  bool finished() const { return player_->finished(); }
  bool insideGame() const { return inside_; }
  const ReplayPlayer& player() const { return *player_; }
  // "REPLAY  1x  0:12.4 / 0:41.0 ..." for the corner of the screen.
  std::string Caption() const;
  // Puts the scene's main camera at the replay camera for `draw`, then back.
  void DrawThroughCamera(Game& game, const std::function<void()>& draw);

 private:
  std::unique_ptr<ReplayPlayer> player_;
  bool inside_;
  CameraView camera_;
  bool paused_ = false;
  int speed_ = 1;
  double owed_ = 0;
};

}  // namespace bw
