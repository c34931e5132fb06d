/*
 * Sets a game to a replay's recorded state in Start, then drives it one recorded frame at a time
 * in Step and compares event digests on the way. Start must succeed before the first Step. The
 * game may call SceneEnding from inside a frame, so digests are read through Digest and Lines,
 * which switch to values frozen at that moment. A mismatch sets diverged_, which finishes the
 * replay and gives Verdict its text.
 */
#include "platform/app/ReplayPlayer.h"

#include "platform/app/Game.h"

namespace bw {

ReplayPlayer::ReplayPlayer(Replay replay, ReplayHooks hooks)
    : replay_(std::move(replay)), hooks_(std::move(hooks)) {}

bool ReplayPlayer::Start(Game& game, std::string& error) {
  int index = game.sceneList().IndexOf(replay_.scene);
  if (index < 0) {
    error = "its scene '" + replay_.scene + "' is not in this build's list";
    return false;
  }
  // Parsed before the game is touched, so malformed input leaves its state as it was.
  if (!script_.ParseEvents(replay_.input, "the replay's input", error)) return false;
  EventLog& events = game.events();
  AdMode mode = AdMode::Ok;
  ParseAdMode(replay_.ads, mode);
  game.ads().SetMode(mode);
  game.ads().SetPresentation(replay_.adOverlay ? AdPresentation::Overlay
                                               : AdPresentation::Headless);
  game.ads().Reset();
  game.services().platform =
      replay_.platform == "iphone" ? RunningPlatform::IPhone : RunningPlatform::Other;
  game.random().Restore(replay_.seed, replay_.draws);
  for (const auto& [name, value] : replay_.classValues)
    for (const auto& [hookName, target] : hooks_.classValues)
      if (hookName == name) *target = value;
  // One less than firstFrame, the mirror of ReplayRecorder::SceneStarting, which stores the
  // current frame plus 1.
  game.time().frame = replay_.firstFrame - 1;
  game.time().frameDelta = replay_.DeltaAt(0);
  game.events().SetFrame(replay_.firstFrame, game.time().frameDelta);
  game.SetPhysicsOwed(replay_.physicsOwed);
  game.input().Restore(replay_.held);
  events.SetDigesting(true);
  events.ResetDigest();
  game.SetPlayer(this);
  // SceneEnding ignores calls while this is false, so a scene that ends during StartScene is not
  // taken for the end of the race.
  started_ = false;
  bool loaded = game.StartScene(index);
  started_ = true;
  if (!loaded) {
    error = "its scene '" + replay_.scene + "' does not load";
    return false;
  }
  return true;
}

void ReplayPlayer::SceneEnding(Game& game) {
  if (!started_ || ended_) return;
  ended_ = true;
  endDigest_ = game.events().digest();
  endLines_ = game.events().digestedLines();
  // What follows belongs to the next race, not to the one recorded.
  game.events().SetMuted(true);
}

uint64_t ReplayPlayer::Digest(Game& game) const {
  return ended_ ? endDigest_ : game.events().digest();
}

int64_t ReplayPlayer::Lines(Game& game) const {
  return ended_ ? endLines_ : game.events().digestedLines();
}

bool ReplayPlayer::Step(Game& game) {
  if (finished()) return false;
  game.time().frameDelta = replay_.DeltaAt(played_);
  sceneTime_ += game.time().scaledDelta();
  game.RunFrame([this](Game& g) {
    script_.Apply(g);
    if (extra_) extra_(g);
  });
  ++played_;
  if (played_ % Replay::kDigestEvery == 0) {
    // The first check, after kDigestEvery frames, reads index 0. The recorder stores a digest only
    // as the next frame starts, so a race ending right on such a frame has none there; the final
    // comparison covers it.
    size_t k = static_cast<size_t>(played_ / Replay::kDigestEvery) - 1;
    if (k < replay_.digests.size() && replay_.digests[k] != Digest(game)) diverged_ = true;
  }
  if (!diverged_ && played_ == replay_.frames)
    diverged_ = Digest(game) != replay_.digest || Lines(game) != replay_.eventLines;
  // Rounded down to the last checkpoint. Were kDigestEvery 60, a mismatch found at frame 120 would
  // leave this at 60, and Verdict would name firstFrame + 60 to firstFrame + 119.
  if (!diverged_) goodUpTo_ = played_ - played_ % Replay::kDigestEvery;
  return !finished();
}

void ReplayPlayer::Stop(Game& game) {
  game.SetPlayer(nullptr);
}

std::string ReplayPlayer::Verdict() const {
  if (!diverged_) return {};
  std::string who = replay_.build == BuildFingerprint() ? "this build" : "build " + replay_.build;
  std::string text =
      "the replay of " + replay_.scene + " (recorded by " + who + ", content " + replay_.content +
      ") no longer plays the same: it parts from the race "
      "recorded between frames " +
      std::to_string(replay_.firstFrame + goodUpTo_) + " and " +
      std::to_string(replay_.firstFrame + played_ - 1) + " of the run, so it stops there";
  if (replay_.build != BuildFingerprint()) text += "; this is build " + BuildFingerprint();
  return text;
}

}  // namespace bw
