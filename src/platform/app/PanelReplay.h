// The race just run, shown from its end panel: the replay plays in a game of its own, from the
// race's recorded start on a save in memory, while the race's game waits as it is (not a frame of
// it runs; its save, events, recording and sound wait with it). However the replay is left (its
// end, escape, a tap, the window losing focus, the window closing) the player is back at the panel
// exactly as left, and nothing the replay did reaches the save.
#pragma once

#include <memory>
#include <string>

#include "platform/app/ReplayViewer.h"
#include "platform/scene/ClassState.h"

namespace bw {

class Game;

class PanelReplay {
 public:
  // nullptr, with a message, when the replay cannot start (the race's game is then untouched).
  static std::unique_ptr<PanelReplay> Begin(Game& race, Replay replay, const ReplayHooks& hooks,
                                            ReplayViewer::CameraView camera, std::string& error);
  // Back to the race's game: its class-wide values, debug log and sound as they were.
  ~PanelReplay();
  PanelReplay(const PanelReplay&) = delete;
  PanelReplay& operator=(const PanelReplay&) = delete;

  Game& game() { return *game_; }
  ReplayViewer& viewer() { return *viewer_; }

 private:
  explicit PanelReplay(Game& race);

  Game& race_;
  ClassStateSnapshot kept_;  // taken before the replay's game resets them
  std::unique_ptr<Game> game_;
  std::unique_ptr<ReplayViewer> viewer_;
};

}  // namespace bw
