// A waypoint loop for opponent drivers: the object's descendants, in hierarchy order, are the
// waypoints; the object itself is not one.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Described.h"

namespace bw {

class Path final : public Component {
 public:
  static void Describe(ClassBuilder<Path>& c);

  Vec3 lineColor{1, 1, 1};
  std::vector<Transform*> nodes;

  // The waypoints under `root`, in hierarchy order, `root` itself left out.
  static void CollectNodes(Transform& root, std::vector<Transform*>& out);
  void DrawDevOverlay(DebugDraw& draw) override;
};

}  // namespace bw
