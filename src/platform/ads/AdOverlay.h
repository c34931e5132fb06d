// The stand-in's test interstitial in a windowed run: a full-screen panel `AdOverlay` that the
// player closes with its `AdCloseButton`, which takes touches once two seconds have passed (real
// time, so a paused game can still close it). Built at run time on top of the current scene.
#pragma once

#include <functional>

#include "platform/scene/ClassRegistry.h"

namespace bw {

class Button;
class Scene;

class AdOverlay final : public Component {
 public:
  static void Describe(ClassBuilder<AdOverlay>& c);
  static constexpr double kCloseAfterSeconds = 2.0;

  // Builds the overlay in `scene`; `onClose` is told once, when the player closes it.
  static AdOverlay& Open(Scene& scene, std::string_view placement, std::function<void()> onClose);

  // The close button's operation: removes the overlay and tells its owner.
  void Close();
  bool closable() const;

  void OnFrame() override;

 private:
  double shownFor_ = 0;
  Ref<Button> closeButton_;
  std::function<void()> onClose_;
};

}  // namespace bw
