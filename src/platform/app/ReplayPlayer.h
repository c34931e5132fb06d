// Plays a replay: puts a game at the race's start (its save values, random generator, the game's
// class-wide values, what the player held), loads the scene, and runs its frames with their
// recorded time steps and input. Every second it checks the events lines against the recorded
// race's digests, and stops where they part: a replay from a build that no longer plays the same
// says so rather than playing wrong.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/app/InputScript.h"
#include "platform/app/ReplayFile.h"
#include "platform/app/ReplayRecorder.h"

namespace bw {

class Game;

class ReplayPlayer {
 public:
  ReplayPlayer(Replay replay, ReplayHooks hooks);

  // On a fresh game, whose store already holds the replay's save values (`--replay`, and the end
  // panels' replay, which gets a game of its own). False with a message when the replay's scene
  // is not in the build list or its input is malformed.
  bool Start(Game& game, std::string& error);
  // One frame of the race; false once it is over or has parted from the recording.
  bool Step(Game& game);
  // The game no longer tells this player of its scenes.
  void Stop(Game& game);

  // Told by the game (see Game::SetPlayer).
  void SceneEnding(Game& game);

  bool finished() const { return played_ >= replay_.frames || diverged_; }
  bool diverged() const { return diverged_; }
  // What went wrong, for the player: empty while the replay plays the same.
  std::string Verdict() const;
  int64_t played() const { return played_; }
  const Replay& replay() const { return replay_; }
  double sceneTime() const { return sceneTime_; }
  // Runs at each frame's input step after the replay's own input (the race report).
  void SetExtraInput(std::function<void(Game&)> extra) { extra_ = std::move(extra); }

 private:
  uint64_t Digest(Game& game) const;
  int64_t Lines(Game& game) const;

  Replay replay_;
  ReplayHooks hooks_;
  InputScript script_;
  std::function<void(Game&)> extra_;
  bool started_ = false;
  bool ended_ = false;  // the scene ended within the race's last frame
  uint64_t endDigest_ = 0;
  int64_t endLines_ = 0;
  int64_t played_ = 0;
  bool diverged_ = false;
  int64_t goodUpTo_ = 0;  // frames known to play the same
  double sceneTime_ = 0;
};

}  // namespace bw
