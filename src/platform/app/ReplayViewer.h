// Watching a replay in a window: its frames run at the pace of their recorded steps (paused, or at
// double speed), drawn from the replay camera the game gives, with a caption of what is on. The
// end panels' replay (see PanelReplay) plays in a game of its own and leaves back to the panel.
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
  // Before each drawing of a replayed scene: marks it as a replay (its driving controls hidden).
  std::function<void(Scene&)> dress;
};

class ReplayViewer {
 public:
  // The replay camera's view at a time of the race's scene; false: the scene's own camera.
  using CameraView = std::function<bool(Scene&, double sceneTime, Vec3&, Quat&)>;
  static constexpr int kMostFramesPerDraw = 8;

  ReplayViewer(std::unique_ptr<ReplayPlayer> player, bool fromPanel, CameraView camera);
  // False with a message when the replay cannot start (see ReplayPlayer::Start).
  bool Begin(Game& game, std::string& error);
  // Runs the frames `seconds` of the display's time owe at the chosen speed: none while paused.
  void Advance(Game& game, double seconds);
  // What is left, at once and undrawn (the player leaves the replay early).
  void RunToEnd(Game& game);
  // The game no longer plays the replay.
  void End(Game& game);

  void TogglePause() { paused_ = !paused_; }
  bool paused() const { return paused_; }
  void ToggleSpeed() { speed_ = speed_ == 1 ? 2 : 1; }
  bool finished() const { return player_->finished(); }
  // Shown from an end panel, to which it leaves.
  bool fromPanel() const { return fromPanel_; }
  const ReplayPlayer& player() const { return *player_; }
  // "REPLAY  1x  0:12.4 / 0:41.0 ..." for the corner of the screen.
  std::string Caption() const;
  // Puts the scene's main camera at the replay camera for `draw`, then back.
  void DrawThroughCamera(Game& game, const std::function<void()>& draw);

 private:
  std::unique_ptr<ReplayPlayer> player_;
  bool fromPanel_;
  CameraView camera_;
  bool paused_ = false;
  int speed_ = 1;
  double owed_ = 0;
};

}  // namespace bw
