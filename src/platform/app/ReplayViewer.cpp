/*
 * Turns display time into whole replay frames, then captions and draws the result. Advance banks
 * scaled time in owed_ and spends it on player steps, each at the price of that frame's recorded
 * delta, so step lengths follow the recording and not the display. Caption and DrawThroughCamera
 * read how far the player has got and step nothing themselves.
 */
#include "platform/app/ReplayViewer.h"

#include <cstdio>

#include "platform/app/Game.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"

namespace bw {

ReplayViewer::ReplayViewer(std::unique_ptr<ReplayPlayer> player, bool fromPanel, CameraView camera)
    : player_(std::move(player)), fromPanel_(fromPanel), camera_(std::move(camera)) {}

bool ReplayViewer::Begin(Game& game, std::string& error) {
  return player_->Start(game, error);
}

void ReplayViewer::Advance(Game& game, double seconds) {
  if (paused_ || finished()) return;
  owed_ += seconds * speed_;
  // The cap grows with the speed: at most 8 steps a call at 1x and 16 at 2x.
  for (int n = 0; n < kMostFramesPerDraw * speed_ && !finished(); ++n) {
    double next = player_->replay().DeltaAt(player_->played());
    // The slack lets a sum a rounding error short of the delta still run its frame; the remainder
    // stays in owed_ for the next call.
    if (owed_ + 1e-9 < next) return;
    owed_ -= next;
    player_->Step(game);
  }
  owed_ = 0;  // a stall is not caught up all at once
}

void ReplayViewer::RunToEnd(Game& game) {
  while (!finished() && game.healthy()) player_->Step(game);
}

void ReplayViewer::End(Game& game) {
  player_->Stop(game);
}

std::string ReplayViewer::Caption() const {
  const Replay& r = player_->replay();
  const double total = r.SecondsBefore(r.FrameCount());
  const double now = r.SecondsBefore(player_->played());
  // Minutes, then seconds padded to four characters: 72.4 gives "1:12.4" and 5 gives "0:05.0".
  auto clock = [](double s) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%d:%04.1f", static_cast<int>(s / 60),
                  s - 60 * static_cast<int>(s / 60));
    return std::string(buf);
  };
  std::string state = player_->diverged() ? "stopped: no longer plays the same"
                      : finished()        ? "end"
                      : paused_           ? "paused"
                                          : std::to_string(speed_) + "x";
  return "REPLAY " + r.scene + "  " + state + "  " + clock(now) + " / " + clock(total) +
         (fromPanel_
              ? "    space: pause   F, right or a tap on the right: speed   Esc or a tap: back"
              : "    space or tap: pause   F or right: speed   Esc: quit");
}

void ReplayViewer::DrawThroughCamera(Game& game, const std::function<void()>& draw) {
  Scene* scene = game.scene();
  Camera* camera = scene ? Camera::Main(*scene) : nullptr;
  Vec3 position;
  Quat rotation;
  // Without a scene the camera is null too, so the test stops before scene is dereferenced.
  if (!camera || !camera_ || !camera_(*scene, player_->sceneTime(), position, rotation)) {
    draw();
    return;
  }
  Transform& t = camera->object().transform();
  Vec3 keptPosition = t.position();
  Quat keptRotation = t.rotation();
  t.SetPositionAndRotation(position, rotation);
  draw();
  t.SetPositionAndRotation(keptPosition, keptRotation);
}

}  // namespace bw
