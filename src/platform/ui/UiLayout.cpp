/*
 * Turns the scene's tree of widgets into a flat list of pixel rectangles, then answers from that
 * list what a point hits and why a widget cannot be pressed. Build walks down from the parentless
 * objects through Place, which adds a parent before its children; later items lie on top, so
 * HitTest reads the list backwards. The list holds plain pointers and the geometry of the last
 * Build, so it must be built again after the scene or the window changes.
 */
#include "platform/ui/UiLayout.h"

#include <algorithm>

#include "platform/scene/Scene.h"
#include "platform/ui/Widgets.h"

namespace bw {

bool PressedByFinger(const SceneObject& object) {
  if (!object.Find<Widget>()) return false;
  for (const auto& c : object.components()) {
    if (c->destroyed()) continue;
    if (const Button* b = dynamic_cast<const Button*>(c.get()); b && !b->onClick.empty())
      return true;
    if (c->PressedByFinger()) return true;
  }
  return false;
}

// The smaller ratio wins, so the whole design screen fits both ways: ratios of 1.5 and 1.2 give
// 1.2.
float UiScaleFor(int width, int height) {
  return std::min(static_cast<float>(width) / kDesignWidth,
                  static_cast<float>(height) / kDesignHeight);
}

void UiLayout::Build(const Scene& scene, int width, int height) {
  items_.clear();
  width_ = width;
  height_ = height;
  scale_ = UiScaleFor(width, height);
  UiRect screen{0, 0, static_cast<float>(width), static_cast<float>(height)};
  for (SceneObject* o : scene.objects())
    if (!o->destroyed() && !o->transform().parent()) Place(*o, screen, true);
}

// A cover larger than the screen lends its children the screen's edges.
UiRect OnScreen(const UiRect& r, float width, float height) {
  float x0 = std::max(r.x, 0.0f), y0 = std::max(r.y, 0.0f);
  float x1 = std::min(r.x + r.width, width), y1 = std::min(r.y + r.height, height);
  // A rectangle wholly outside would come out negative here, so its size stops at 0.
  return {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
}

UiRect RowReference(const Widget& rows, const UiRect& reference, int row, float scale) {
  UiRect r = reference;
  r.y += static_cast<float>(row) * rows.rowPitch * scale;
  return r;
}

// The anchor is a fraction of both the reference and the widget, so 1 lines up their right edges.
// In a reference 1280 wide at x 0, with scale 1, a width of 200, anchorX 1 and x -20 give left =
// 1280 - 20 - 200 = 1060.
UiRect PlaceWidget(const Widget& w, const UiRect& reference, float s) {
  float width = w.width * s, height = w.height * s;
  // In y-up terms from the reference's bottom edge, then flipped to the screen's y-down.
  float left = reference.x + w.anchorX * reference.width + w.x * s - w.anchorX * width;
  float bottomUp = w.anchorY * reference.height + w.y * s - w.anchorY * height;
  float top = reference.y + reference.height - bottomUp - height;
  return {left, top, width, height};
}

void UiLayout::Place(SceneObject& object, const UiRect& reference, bool drawn) {
  if (object.destroyed() || !object.IsActive()) return;
  UiRect childReference = reference;
  const Widget* w = object.Find<Widget>();
  if (w) {
    UiRect rect = PlaceWidget(*w, reference, scale_);
    // Any live component but these four kinds makes the widget take touches. A new kind that only
    // displays must be added to the test, or it will block what lies beneath.
    bool target = false;
    for (const auto& c : object.components())
      if (!c->destroyed() && !dynamic_cast<const Widget*>(c.get()) &&
          !dynamic_cast<const Label*>(c.get()) && !dynamic_cast<const Icon*>(c.get()) &&
          !dynamic_cast<const MapView*>(c.get()))
        target = true;
    drawn = drawn && w->shown;
    // Hidden widgets are listed too, so WhyUnreachable can tell "not shown" from "not on the
    // screen". Their children inherit `drawn` as false.
    items_.push_back({&object, w, rect, target && drawn, drawn});
    childReference = OnScreen(rect, float(width_), float(height_));
  }
  int row = 0;
  for (Transform* child : object.transform().children()) {
    SceneObject& c = child->object();
    if (!w || w->rowPitch <= 0) {
      Place(c, childReference, drawn);
    } else if (!c.destroyed() && c.IsActive()) {
      // Only active children use up a row, so hiding the second of three moves the third up to row
      // 1 and leaves no gap.
      Place(c, RowReference(*w, childReference, row++, scale_), drawn);
    }
  }
}

SceneObject* UiLayout::HitTest(float px, float py) const {
  for (auto it = items_.rbegin(); it != items_.rend(); ++it)
    if (it->pointerTarget && it->rect.Contains(px, py)) return it->object;
  return nullptr;
}

std::string UiLayout::WhyUnreachable(const SceneObject& widget) const {
  if (widget.destroyed() || !widget.IsActive()) return "it is not active";
  const UiItem* item = Find(widget);
  if (!item) return "it is not on the screen";
  if (!item->drawn) return "it is not shown";
  if (!AcceptsPointer(widget)) return "it is not clickable now";
  if (!item->pointerTarget) return "it takes no touches";
  // The topmost target at a few points of it: itself, or a part of it, somewhere.
  auto mine = [&](const SceneObject* hit) {
    // A hit on a descendant counts as the widget's own.
    for (const Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
      if (&t->object() == &widget) return true;
    return false;
  };
  const UiRect& r = item->rect;
  // The centre and four points around it, so a widget covered only in part still counts as
  // reachable.
  const float at[5][2] = {
      {0.5f, 0.5f}, {0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}};
  for (const auto& [u, v] : at)
    if (mine(HitTest(r.x + u * r.width, r.y + v * r.height))) return {};
  const SceneObject* cover = HitTest(r.x + 0.5f * r.width, r.y + 0.5f * r.height);
  return cover ? "it is covered by " + cover->name() : "it is off the screen";
}

const UiItem* UiLayout::Find(const SceneObject& object) const {
  for (const UiItem& item : items_)
    if (item.object == &object) return &item;
  return nullptr;
}

}  // namespace bw
