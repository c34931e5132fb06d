// The stand-in's test interstitial in a windowed run: a full-screen panel `AdOverlay` that the
// player closes with its `AdCloseButton`, which takes touches once two seconds have passed (real
// time, so a paused game can still close it). A tap on the ad itself counts as a click on it.
// Built at run time on top of the current scene.
#pragma once

#include <functional>

#include "platform/scene/Described.h"

namespace bw {

class Button;
class Scene;

class AdOverlay final : public Component {
 public:
  static void Describe(ClassBuilder<AdOverlay>& c);
  static constexpr double kCloseAfterSeconds = 2.0;

  struct Owner {
    std::function<void()> clicked;
    std::function<void()> closed;  // told once
  };
  // Builds the overlay in `scene`.
  static AdOverlay& Open(Scene& scene, std::string_view placement, Owner owner);

  // The close button's operation: removes the overlay and tells its owner.
  void Close();
  bool closable() const;

  void OnFrame() override;
  void OnPointerUp() override;

 private:
  double shownFor_ = 0;
  Ref<Button> closeButton_;
  Owner owner_;
};

}  // namespace bw
