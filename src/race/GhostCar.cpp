/*
 * Drives a ghost along the poses of the best won replay and tells the player how far ahead or
 * behind it they are. Observe hands a newly seen scene to Begin, which resets the race state,
 * loads the replay and builds the objects; after that it moves the ghost by the run time in time_.
 * Lap points and the win panel feed time differences to ShowGap, and a countdown in Observe hides
 * the text again.
 */
#include "race/GhostCar.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/app/Game.h"
#include "platform/app/ReplayRecorder.h"
#include "platform/core/Mesh.h"
#include "platform/render/MeshShapes.h"
#include "platform/render/MeshView.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Widgets.h"
#include "race/FinishGate.h"
#include "race/RaceClock.h"
#include "race/RaceEnd.h"
#include "race/RaceFinish.h"

namespace bw {

namespace {

// A car's shape from a few boxes, for a ghost of any car.
std::shared_ptr<const Mesh> GhostMesh() {
  static const std::shared_ptr<const Mesh> mesh = [] {
    Vec3 colour{0.55f, 0.8f, 1.0f};
    Mesh body = MakeBox({1.9f, 0.7f, 4.2f}, colour);
    Mesh cabin = MakeBox({1.6f, 0.6f, 2.0f}, colour);
    for (Vec3& v : body.vertices) v.y += 0.55f;
    for (Vec3& v : cabin.vertices) v = v + Vec3{0, 1.2f, -0.3f};
    Mesh all = body;
    // The cabin's indices count from its own first vertex, so they are shifted by the body's
    // vertex count, read before the cabin's vertices are appended.
    uint32_t base = static_cast<uint32_t>(all.vertices.size());
    all.vertices.insert(all.vertices.end(), cabin.vertices.begin(), cabin.vertices.end());
    all.normals.insert(all.normals.end(), cabin.normals.begin(), cabin.normals.end());
    all.colors.insert(all.colors.end(), cabin.colors.begin(), cabin.colors.end());
    for (uint32_t i : cabin.indices) all.indices.push_back(base + i);
    return std::make_shared<const Mesh>(std::move(all));
  }();
  return mesh;
}

}  // namespace

void GhostCar::Observe(Game& game) {
  Scene* scene = game.scene();
  if (!scene) return;
  // A scene of its own, or the same race's scene again after a replay was watched.
  if (scene != scene_ || (active_ && !ghost_)) Begin(game, *scene);
  if (!active_) return;
  double dt = game.time().scaledDelta();
  time_ += dt;
  ReplayPose pose;
  if (ghost_ && best_.PoseAt(time_, pose))
    ghost_->transform().SetPositionAndRotation(pose.position, pose.rotation);
  else if (ghost_)
    ghost_->SetActive(false);  // the best run is over: its car is gone
  FinishGate* gate = scene->FindFirst<FinishGate>();
  int passed = gate ? static_cast<int>(gate->passed()) : 0;
  // lapPoints_ only rises during a race, so a pass taken back and made again shows no second gap.
  // Points beyond the replay's recorded times are counted without one.
  for (; lapPoints_ < passed; ++lapPoints_)
    if (static_cast<size_t>(lapPoints_) < best_.lapPointTimes.size())
      ShowGap(time_ - best_.lapPointTimes[static_cast<size_t>(lapPoints_)]);
  SceneObject* win = scene->Find("WinPanel");
  if (!finished_ && win && win->IsActive()) {
    // Set even when the labels cannot be read, so the final gap is tried once per race.
    finished_ = true;
    if (double seconds; ShownFinalTime(*scene, "Win", seconds))
      ShowGap(seconds - best_.raceSeconds);
  }
  if (gapLeft_ > 0 && (gapLeft_ -= dt) <= 0 && gapText_) gapText_->object().SetActive(false);
}

// scene_ is set first and active_ last, so an early return leaves the scene without a ghost and
// Observe does not retry it each frame.
void GhostCar::Begin(Game& game, Scene& scene) {
  scene_ = &scene;
  active_ = false;
  lapPoints_ = 0;
  finished_ = false;
  gapLeft_ = 0;
  time_ = 0;
  ghost_.Reset(nullptr);
  gapText_.Reset(nullptr);
  if (!recorder_ || game.store().GetInt(kGhostSettingKey, 1) == 0) return;
  // Lap races only: the lap race's finish and its lap points.
  if (!scene.FindFirst<LevelFinish>(true) || !scene.FindFirst<FinishGate>(true)) return;
  std::string path = recorder_->BestPath(scene.name());
  std::string error;
  if (path.empty() || !LoadReplay(path, best_, error) || !best_.won || best_.poses.empty()) return;
  // Shown again after a replay was watched: the race has run for as long as its clock says.
  if (auto* clock = scene.FindFirst<TimeController>(true)) {
    // Millicount holds tenths: a clock at 1 minute, 2 seconds and 5 tenths gives 62.5, and the
    // ghost resumes at 66.0.
    double onClock = clock->minuteCount * 60.0 + clock->SecondCount + clock->Millicount / 10.0;
    if (onClock > 0) time_ = onClock + 3.5;
  }
  SceneObject& car = scene.CreateObject("GhostCar");
  MeshView& view = car.Add<MeshView>();
  view.SetMesh(GhostMesh());
  view.alpha = 0.45f;
  ghost_.Reset(&car);
  // Without a Screen object the ghost still drives, and ShowGap returns early because gapText_
  // stays empty.
  if (SceneObject* screen = scene.Find("Screen")) {
    SceneObject& gap = scene.CreateObject("GhostGapText", &screen->transform());
    Widget& w = gap.Add<Widget>();
    w.anchorX = 0.5f;
    w.anchorY = 1.0f;
    w.y = -120;
    w.width = 560;
    w.height = 44;
    Label& label = gap.Add<Label>();
    label.fontSize = 30;
    label.bold = true;
    gap.SetActive(false);
    gapText_.Reset(&label);
  }
  active_ = true;
}

// A negative gap means the player is ahead: 41.2 against the best run's 42.0 gives -0.8, shown as
// 0.8 because the message and colour carry the sign.
void GhostCar::ShowGap(double gap) {
  if (!gapText_) return;
  char seconds[24];
  std::snprintf(seconds, sizeof seconds, "%.1f", std::fabs(gap));
  gapText_->SetMessage(gap < 0 ? "hud.ghost.ahead" : "hud.ghost.behind", {{"gap", seconds}});
  gapText_->color = gap < 0 ? Vec3{0.4f, 1, 0.45f} : Vec3{1, 0.55f, 0.4f};
  gapText_->object().SetActive(true);
  gapLeft_ = kGapShownFor;
}

}  // namespace bw
