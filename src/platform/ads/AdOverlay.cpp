#include "platform/ads/AdOverlay.h"

#include <string>

#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/ui/MenuFocus.h"
#include "platform/ui/Widgets.h"

namespace bw {

namespace {
// Frame times added up can land a hair under 2.0, which would hold the button back one more frame.
constexpr double kTimeEpsilon = 1e-9;
// Larger than any screen the design size scales to, whatever its shape.
constexpr float kCoverSize = 4000;
}  // namespace

void AdOverlay::Describe(ClassBuilder<AdOverlay>& c) {
  c.Op("Close", &AdOverlay::Close);
}
BW_REGISTER_COMPONENT(AdOverlay);

AdOverlay& AdOverlay::Open(Scene& scene, std::string_view placement, Owner owner) {
  SceneObject& panel = scene.CreateObject("AdOverlay");
  Widget& cover = panel.Add<Widget>();
  cover.width = cover.height = kCoverSize;
  panel.Add<Image>().color = {0.08f, 0.08f, 0.1f};
  Label& text = panel.Add<Label>();
  text.SetMessage("ad.test", {{"placement", placement}});
  AdOverlay& overlay = panel.Add<AdOverlay>();
  overlay.owner_ = std::move(owner);

  SceneObject& close = scene.CreateObject("AdCloseButton", &panel.transform());
  Widget& corner = close.Add<Widget>();
  corner.anchorX = corner.anchorY = 1;  // top right of the screen
  corner.x = -30;
  corner.y = -30;
  // A thumb's size on a phone held sideways (44 CSS pixels at 390 high).
  corner.width = 160;
  corner.height = 84;
  close.Add<Image>().color = {0.3f, 0.3f, 0.35f};
  close.Add<Label>().SetMessage("ad.close", {});
  Button& button = close.Add<Button>();
  button.SetInteractable(false);
  button.onClick.push_back({Ref<SceneObject>(&panel), "AdOverlay", "Close", ""});
  overlay.closeButton_.Reset(&button);
  // Keys and a controller close it too, once it may be closed (the group joins the focus as it
  // is made).
  FocusGroup& focus = panel.Add<FocusGroup>();
  focus.first = focus.back = "AdCloseButton";
  return overlay;
}

bool AdOverlay::closable() const {
  return closeButton_ && closeButton_->interactable();
}

void AdOverlay::OnFrame() {
  // Once the button is enabled, time is no longer counted.
  if (closable()) return;
  shownFor_ += scene().time().frameDelta;  // unscaled
  if (shownFor_ + kTimeEpsilon >= kCloseAfterSeconds && closeButton_)
    closeButton_->SetInteractable(true);
}

void AdOverlay::OnPointerUp() {
  if (owner_.clicked) owner_.clicked();
}

void AdOverlay::Close() {
  // A repeated Close on a destroyed overlay stops here, so the owner is not told twice.
  if (destroyed()) return;
  // The callback is taken into a local first, so calling it does not depend on this component
  // after Destroy.
  auto closed = std::move(owner_.closed);
  scene().Destroy(object());
  if (closed) closed();
}

}  // namespace bw
