#include "platform/ui/UiLayout.h"

#include <algorithm>

#include "platform/scene/Scene.h"
#include "platform/ui/Widgets.h"

namespace bw {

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
    if (!o->destroyed() && !o->transform().parent()) Place(*o, screen);
}

void UiLayout::Place(SceneObject& object, const UiRect& reference) {
  if (object.destroyed() || !object.activeInHierarchy()) return;
  UiRect childReference = reference;
  if (const Widget* w = object.GetComponent<Widget>()) {
    float s = scale_;
    float width = w->width * s, height = w->height * s;
    // In y-up terms from the reference's bottom edge, then flipped to the screen's y-down.
    float left = reference.x + w->anchorX * reference.width + w->x * s - w->anchorX * width;
    float bottomUp = w->anchorY * reference.height + w->y * s - w->anchorY * height;
    float top = reference.y + reference.height - bottomUp - height;
    UiRect rect{left, top, width, height};
    bool target = false;
    for (const auto& c : object.components())
      if (!c->destroyed() && !dynamic_cast<const Widget*>(c.get()) &&
          !dynamic_cast<const Label*>(c.get()))
        target = true;
    items_.push_back({&object, w, rect, target});
    childReference = rect;
  }
  for (Transform* child : object.transform().children()) Place(child->object(), childReference);
}

SceneObject* UiLayout::HitTest(float px, float py) const {
  for (auto it = items_.rbegin(); it != items_.rend(); ++it)
    if (it->pointerTarget && it->rect.Contains(px, py)) return it->object;
  return nullptr;
}

const UiItem* UiLayout::Find(const SceneObject& object) const {
  for (const UiItem& item : items_)
    if (item.object == &object) return &item;
  return nullptr;
}

}  // namespace bw
