/*
 * Scales the fog and far plane by the quality level and hides land tiles beyond the result.
 * OnSceneStart records the designed values, Apply derives the cameras' settings from them when the
 * level or settings change, and OnFrame tests the tiles against the main camera every frame.
 */
#include "looks/ViewQuality.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Camera.h"
#include "platform/render/MeshView.h"
#include "platform/render/RenderQuality.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"
#include "screens/GameSettings.h"

namespace bw {

void ViewQuality::Describe(ClassBuilder<ViewQuality>& c) {
  c.Field("lowDistance", &ViewQuality::lowDistance)
      .Field("mediumDistance", &ViewQuality::mediumDistance);
}
BW_REGISTER_COMPONENT(ViewQuality);

void ViewQuality::OnSceneStart() {
  lenses_.clear();
  tiles_.clear();
  for (Component* c : scene().components()) {
    if (c->destroyed()) continue;
    if (auto* camera = dynamic_cast<Camera*>(c)) {
      lenses_.push_back({Ref<Camera>(camera), camera->fogStart, camera->fogEnd, camera->farClip});
    } else if (auto* view = dynamic_cast<MeshView*>(c)) {
      // The track's scenery tiles: large, still, and each a mesh of its own part of the land.
      const Transform* parent = view->transform().parent();
      // Only direct children of the object named "Land" count as tiles, so renaming it would leave
      // nothing to hide.
      if (!parent || parent->object().name() != "Land") continue;
      const auto& mesh = view->mesh();
      if (!mesh || mesh->vertices.empty()) continue;
      Vec3 lo = mesh->vertices[0], hi = lo;
      for (const Vec3& p : mesh->vertices) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
      }
      const Transform& t = view->transform();
      tiles_.push_back({Ref<MeshView>(view), t.TransformPoint((lo + hi) * 0.5f),
                        ((hi - lo) * 0.5f).Length(), view->alpha});
    }
  }
  // Makes the next OnFrame call Apply for the newly gathered cameras, even at an unchanged level.
  version_ = -1;
}

void ViewQuality::Apply() {
  const float shares[] = {lowDistance, mediumDistance, 1.0f};
  // The player's level, else the one the frames are drawn at.
  const QualityRequest& q = PlayerQuality();
  // The level is used as an index, so the shares must stay in the order of the RenderQuality
  // values.
  share_ = shares[int(q.asked.value_or(q.drawn))];
  for (Lens& lens : lenses_) {
    if (!lens.camera) continue;
    Camera& c = *lens.camera;
    // Scaled from the recorded design, not the current value, so repeated level changes don't
    // compound.
    c.fogStart = lens.fogStart * share_;
    c.fogEnd = lens.fogEnd * share_;
    // Past the fog's end all is fog: nothing there needs drawing.
    c.farClip = share_ < 1 ? std::min(lens.farClip, c.fogEnd * 1.05f) : lens.farClip;
  }
}

void ViewQuality::OnFrame() {
  const QualityRequest& q = PlayerQuality();
  const RenderQuality level = q.asked.value_or(q.drawn);
  if (version_ != PlayerSettings::Version() || level != level_) {
    version_ = PlayerSettings::Version();
    level_ = level;
    Apply();
  }
  // The main camera, as the renderer picks it, among the few the scene started with.
  const Camera* main = nullptr;
  // The first active camera marked main wins; failing that, the first active one.
  for (const Lens& lens : lenses_) {
    if (!lens.camera || !lens.camera->IsActive()) continue;
    if (lens.camera->main) {
      main = lens.camera.get();
      break;
    }
    if (!main) main = lens.camera.get();
  }
  if (!main) return;
  const Vec3 eye = main->transform().position();
  const float reach = main->farClip;
  for (Tile& tile : tiles_) {
    if (!tile.view) continue;
    // Compares the nearest point of the tile's sphere, so a tile partly in view stays. With a
    // reach of 210, a tile 300 away with radius 80 has its near side at 220 and is hidden.
    bool beyond = share_ < 1 && (tile.centre - eye).Length() - tile.radius > reach;
    // Written both ways each frame, so a tile regains its designed alpha once back in reach or at
    // full share.
    tile.view->alpha = beyond ? 0.0f : tile.alpha;
  }
}

}  // namespace bw
