/*
 * Plays a recorded race in a second game built from the race's content folder, scene list and
 * widget bindings, and hands everything back on destruction.
 */
#include "platform/app/PanelReplay.h"

#include "platform/app/Game.h"
#include "platform/audio/SoundDevice.h"

namespace bw {

PanelReplay::PanelReplay(Game& race) : race_(race) {}

std::unique_ptr<PanelReplay> PanelReplay::Begin(Game& race, Replay replay, const ReplayHooks& hooks,
                                                ReplayViewer::CameraView camera,
                                                std::string& error) {
  std::unique_ptr<PanelReplay> shown(new PanelReplay(race));
  // The save is read here, before the replay is moved into its player below.
  auto store = ProgressStore::InMemory(replay.save);
  shown->game_ = std::make_unique<Game>(race.contentDir(), race.sceneList(), std::move(store));
  Game& g = *shown->game_;
  g.SetWidgetBindings(race.widgetBindings());
  g.services().drawn = race.services().drawn;
  // The replay is watched silently; the race's own sounds wait unheard.
  race.sound().SetMuted(true);
  shown->viewer_ = std::make_unique<ReplayViewer>(
      std::make_unique<ReplayPlayer>(std::move(replay), hooks), true, std::move(camera));
  // Returning nullptr still runs the destructor, which undoes the mute.
  if (!shown->viewer_->Begin(g, error)) return nullptr;
  return shown;
}

PanelReplay::~PanelReplay() {
  if (viewer_ && game_) viewer_->End(*game_);
  viewer_.reset();
  game_.reset();
  // Restored after the replay's game is destroyed, so its teardown cannot overwrite these values.
  kept_.Restore();
  race_.ClaimLogSink();
  race_.sound().SetMuted(false);
}

}  // namespace bw
