/*
 * Collects the transforms below an object as waypoints and draws them for development as a closed
 * loop with a small sphere at each. The drawing refills the component's own node list first, so
 * moved or added children show up.
 */
#include "track/Path.h"

#include "platform/core/DebugDraw.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"

namespace bw {

void Path::Describe(ClassBuilder<Path>& c) {
  c.Field("lineColor", &Path::lineColor).Validate([](const Path& p, CheckReport& r) {
    if (p.object().transform().children().empty())
      r.Error("", "a path needs at least one waypoint: add child objects under '" +
                      p.object().Path() + "'");
  });
}
BW_REGISTER_COMPONENT(Path);

void Path::CollectNodes(Transform& root, std::vector<Transform*>& out) {
  out.clear();
  root.ForEachInSubtree([&](Transform& t) {
    // The walk visits the root as well, so it is filtered out here.
    if (&t != &root) out.push_back(&t);
  });
}

void Path::DrawDevOverlay(DebugDraw& draw) {
  CollectNodes(transform(), nodes);
  for (size_t i = 0; i < nodes.size(); ++i) {
    Vec3 p = nodes[i]->position();
    // The first waypoint is joined to the last, closing the loop; a single waypoint gets only its
    // sphere.
    if (i > 0)
      draw.DrawLine(nodes[i - 1]->position(), p, lineColor);
    else if (nodes.size() > 1)
      draw.DrawLine(nodes.back()->position(), p, lineColor);
    draw.DrawWireSphere(p, 0.3f, lineColor);
  }
}

}  // namespace bw
